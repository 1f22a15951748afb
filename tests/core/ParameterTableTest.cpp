/*
 * Checks that each parameter ID named in ParameterIds has an entry in ParameterTable, a parameter
 * in the test app's tree, and a RawParameter that exists. A misspelt ID must be found in none of
 * these and must make RawParameter assert.
 */
#include "core/ParameterTable.h"
#include "core/ParameterIds.h"
#include "core/RawParameter.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

TEST(ParameterTableTest, EveryNamedIdIsAParameterOfTheTree)
{
    TestAppState app;
    for (const char* id :
         {ParameterIds::lowCutFrequency, ParameterIds::lowCutSlope, ParameterIds::bellFrequency,
          ParameterIds::bellGain, ParameterIds::bellQ, ParameterIds::highShelfFrequency,
          ParameterIds::highShelfGain, ParameterIds::compressorThreshold, ParameterIds::compressorOutputGain,
          ParameterIds::isolateDeEssed, ParameterIds::deEsserLeftCrossover,
          ParameterIds::deEsserRightCrossover, ParameterIds::deEsserReduction, ParameterIds::dspOrderSelector,
          ParameterIds::analogEnabled, ParameterIds::outputLevel})
    {
        EXPECT_NE(ParameterTable::find(id), nullptr) << id;
        EXPECT_NE(app.state.parameters.getParameter(id), nullptr) << id;
        EXPECT_TRUE(RawParameter(app.state.parameters, id).exists()) << id;
    }
}

TEST(ParameterTableTest, AnUnknownIdIsFoundNowhereAndAssertsInDebugBuilds)
{
    EXPECT_EQ(ParameterTable::find("lowCutFreqency"), nullptr);
    TestAppState app;
    // EXPECT_DEBUG_DEATH expects the process to die with that message in debug builds; in release
    // builds it only runs the statement.
    EXPECT_DEBUG_DEATH(RawParameter(app.state.parameters, "lowCutFreqency"), "unknown parameter ID");
}
