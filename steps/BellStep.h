#pragma once

#include "steps/EqBandStep.h"

/** The bell band: one peaking biquad whose frequency, gain and Q follow the bell parameters. */
class BellStep : public EqBandStep
{
public:
    explicit BellStep(AppState& state);
    ~BellStep() override;
};
