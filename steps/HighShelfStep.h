#pragma once

#include "steps/EqBandStep.h"

/** The high shelf: one shelving biquad (Q 1) whose corner frequency and gain follow the shelf parameters. */
class HighShelfStep : public EqBandStep
{
public:
    explicit HighShelfStep(AppState& state);
    ~HighShelfStep() override;
};
