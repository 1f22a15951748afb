/*
 * Writes raw values straight into the tree's atomic storage, bypassing any checks in a parameter's
 * setter, and checks what RawParameter::get reads back. An in-range value reads unchanged and NaN
 * reads as a fixed value per parameter. Infinities, huge values and out-of-range choice indices
 * are clamped to the ends of the parameter's range.
 */
#include "core/RawParameter.h"
#include "core/ParameterIds.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

// Whatever the tree's storage holds, the steps read a value the parameter can hold.
TEST(RawParameterTest, ReadsOnlyValuesItsParameterCanHold)
{
    struct Case
    {
        const char* id;
        float stored, read;
    };
    const Case cases[] = {
        {ParameterIds::outputLevel, 2.5f, 2.5f},
        {ParameterIds::lowCutFrequency, NAN, 20.0f},
        {ParameterIds::bellFrequency, NAN, 2000.0f},
        {ParameterIds::bellGain, INFINITY, 6.0f},
        {ParameterIds::bellGain, -1.0e30f, -6.0f},
        {ParameterIds::highShelfFrequency, 1.0e30f, 20000.0f},
        {ParameterIds::lowCutSlope, NAN, 1.0f},
        {ParameterIds::lowCutSlope, 7.0f, 2.0f},
        {ParameterIds::dspOrderSelector, -3.0f, 0.0f},
        {ParameterIds::dspOrderSelector, 1.0e30f, 5.0f},
        {ParameterIds::analogEnabled, NAN, 0.0f},
        {ParameterIds::analogEnabled, 1.0e30f, 1.0f},
        {ParameterIds::isolateDeEssed, -INFINITY, 0.0f},
    };

    TestAppState app;
    for (const auto& each : cases)
    {
        // All cases share one app state, and each overwrites only its own ID's storage before
        // reading it.
        app.state.parameters.getRawParameterValue(each.id)->store(each.stored);
        EXPECT_EQ(RawParameter(app.state.parameters, each.id).get(), each.read)
            << each.id << " stored as " << each.stored;
    }
}
