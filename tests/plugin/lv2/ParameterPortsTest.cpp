/*
 * Tests ParameterPorts, which links sixteen host control-port floats to the processor's
 * parameters. The fixture connects one float per port and starts each at the default from
 * ParameterTable, in table order, the way a host starts them. Each update moves parameters from
 * ports the host changed and queues an offer where a parameter differs from its port. TakeOffers
 * drains those offers. The tests cover port range, clamping, restored states, NaN input, the
 * precedence of host values over pending offers, offerAllToHost, and an update path that does not
 * allocate.
 */
#include "plugin/lv2/ParameterPorts.h"
#include "core/ParameterIds.h"
#include "core/ParameterTable.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
// The wrapper's own ports take the indices before this one, and the parameter ports follow it.
constexpr uint32_t firstIndex = 9;

/** A host's side: one float per parameter port, at the declared defaults as a host starts them, and
    the values the plug-in offered back, by port index. */
struct ParameterPortsTest : ::testing::Test
{
    Processor processor;
    ParameterPorts ports{processor, firstIndex};
    // Slot i is the port at firstIndex + i and belongs to the i-th ParameterTable entry.
    std::array<float, 16> hostValues{};

    void SetUp() override
    {
        for (size_t i = 0; i < hostValues.size(); ++i)
        {
            hostValues[i] = ParameterTable::entries()[i].defaultValue;
            // Connecting stores the address of the slot, so the test moves a port by writing to
            // hostValues and calling update.
            ASSERT_TRUE(ports.connect(firstIndex + (uint32_t)i, &hostValues[i]));
        }
    }

    static size_t indexOf(const char* id)
    {
        // Find returns a pointer into entries(), so its distance from the start is the table
        // index, which is also the port offset.
        return (size_t)(ParameterTable::find(id) - ParameterTable::entries().data());
    }

    float& hostValue(const char* id) { return hostValues[indexOf(id)]; }

    std::map<uint32_t, float> offers()
    {
        std::map<uint32_t, float> taken;
        // Each offer is recorded by port index, and a later offer for the same port overwrites an
        // earlier one.
        ports.takeOffers([&taken](uint32_t port, float value) { taken[port] = value; });
        return taken;
    }
};

TEST_F(ParameterPortsTest, OwnsTheSixteenIndicesAfterTheWrappersPorts)
{
    float spare = 0;
    // Index 8 lies before the range and 25 lies one past its end (9 + 16), so both must be
    // refused.
    EXPECT_FALSE(ports.connect(firstIndex - 1, &spare));
    EXPECT_FALSE(ports.connect(firstIndex + 16, &spare));
}

TEST_F(ParameterPortsTest, AMovedPortSetsItsParameterInItsOwnUnitsWithinItsRange)
{
    struct Case
    {
        const char* id;
        float hostValue, expected;
    };
    // Out-of-range host values must be clamped: 100 on bell gain lands at 6, and −∞ on the
    // high-shelf frequency lands at 5000.
    const Case cases[] = {
        {ParameterIds::outputLevel, -6.0f, -6.0f},
        {ParameterIds::lowCutFrequency, 121.0f, 121.0f},
        {ParameterIds::lowCutSlope, 2.0f, 2.0f},
        {ParameterIds::dspOrderSelector, 0.0f, 0.0f},
        {ParameterIds::analogEnabled, 1.0f, 1.0f},
        {ParameterIds::bellGain, 100.0f, 6.0f},
        {ParameterIds::highShelfFrequency, -INFINITY, 5000.0f},
    };
    for (const auto& each : cases)
        hostValue(each.id) = each.hostValue;
    ports.update();

    for (const auto& each : cases)
        EXPECT_NEAR(getParameter(processor, each.id), each.expected, 1e-3f) << each.id;
    EXPECT_TRUE(offers().empty()) << "values the host set are not offered back";
}

TEST_F(ParameterPortsTest, APortThatKeepsItsValueLeavesARestoredStateAndOffersIt)
{
    // The parameter now differs from the port, which still holds its default.
    setParameter(processor, ParameterIds::outputLevel, 3.0f); // as a restore sets it
    ports.update();
    // The port's value never changed, so neither update may overwrite the parameter; the
    // difference becomes one offer instead.
    ports.update();

    EXPECT_FLOAT_EQ(getParameter(processor, ParameterIds::outputLevel), 3.0f);
    const auto offered = offers();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_FLOAT_EQ(offered.at(firstIndex + (uint32_t)indexOf(ParameterIds::outputLevel)), 3.0f);
}

TEST_F(ParameterPortsTest, APortThatReadsNotANumberIsIgnored)
{
    setParameter(processor, ParameterIds::bellFrequency, 300.0f); // as a restored state sets it
    // Two updates with the port at NaN must keep the restored 300.
    hostValue(ParameterIds::bellFrequency) = NAN;
    ports.update();
    ports.update();
    EXPECT_FLOAT_EQ(getParameter(processor, ParameterIds::bellFrequency), 300.0f)
        << "the first update after a restore keeps the restored value";

    hostValue(ParameterIds::bellFrequency) = 1000.0f;
    ports.update();
    EXPECT_FLOAT_EQ(getParameter(processor, ParameterIds::bellFrequency), 1000.0f)
        << "a number after it moves the parameter again";
}

// The first update queues an offer of 3; the host then writes −2 before the offer is taken, and
// the second update must apply −2 and drop the offer.
TEST_F(ParameterPortsTest, TheHostsNewerValueWinsOverAnOfferNotYetWritten)
{
    setParameter(processor, ParameterIds::outputLevel, 3.0f);
    ports.update();
    hostValue(ParameterIds::outputLevel) = -2.0f;
    ports.update();

    EXPECT_FLOAT_EQ(getParameter(processor, ParameterIds::outputLevel), -2.0f);
    EXPECT_TRUE(offers().empty());
}

TEST_F(ParameterPortsTest, PortsAtTheirDeclaredDefaultsHoldWhatTheParametersHold)
{
    // Some defaults, such as Bell Q's 0.7, are a rounding away from the parameter's own step.
    ports.offerAllToHost();
    ports.update();
    EXPECT_TRUE(offers().empty());
}

TEST_F(ParameterPortsTest, OffersAgainOnlyWhenAskedToOfferAll)
{
    // Moves Bell Q's port to 2 so the parameter follows it, then changes the parameter behind the
    // port's back.
    hostValue(ParameterIds::bellQ) = 2.0f;
    ports.update();
    setParameter(processor, ParameterIds::bellQ, 1.0f);            // the editor moves it
    setParameter(processor, ParameterIds::bellFrequency, 2000.0f); // to the value it had
    ports.update();
    // Only the Bell Q change is offered; the frequency parameter ended where its port already was.
    EXPECT_EQ(offers().size(), 1u);

    ports.update();
    EXPECT_TRUE(offers().empty()) << "one offer per change";

    // The host slot for Bell Q still reads 2 because offers never write into hostValues, so asking
    // for all offers again yields that one port with 1.
    ports.offerAllToHost();
    ports.update();
    const auto offered = offers();
    ASSERT_EQ(offered.size(), 1u) << "only where the port holds another value";
    EXPECT_FLOAT_EQ(offered.begin()->second, 1.0f);
}

TEST_F(ParameterPortsTest, UpdatingAllocatesNothing)
{
    for (int block = 0; block < 8; ++block)
    {
        hostValue(ParameterIds::outputLevel) = (float)block - 4.0f;
        setParameter(processor, ParameterIds::bellGain, (float)block * 0.5f);
        // The guard is created after setParameter, so only allocations inside update are counted.
        const RealtimeGuard guard;
        ports.update();
        EXPECT_EQ(guard.allocations(), 0);
    }
}
} // namespace
