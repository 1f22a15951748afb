#pragma once

#include <fftw3.h>

/**
    A forward FFT of real input of one fixed size, on FFTW. The plan and its arrays are made at
    construction, out of place, so that a transform neither allocates nor locks and may run on the
    audio thread (in-place plans on unaligned data make FFTW allocate buffers in every transform).
*/
class RealFft
{
public:
    /** Plans a transform of 2^order samples. Not for the audio thread. */
    explicit RealFft(int order);
    ~RealFft();

    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int getSize() const { return size; }

    /** The `getSize()` input samples of the next transform; the transform may overwrite them. */
    float* getInput() { return input; }

    /** Transforms the input; returns bins 0 to getSize() / 2 as real and imaginary parts, one after the
     * other. */
    const float* perform();

private:
    const int size;
    float* input;
    fftwf_complex* output;
    fftwf_plan plan;
};
