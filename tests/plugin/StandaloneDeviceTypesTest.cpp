#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

// The stand-alone application offers the device types compiled into the plug-in's library.
TEST(StandaloneDeviceTypesTest, OffersJackBesideAlsa)
{
    juce::AudioDeviceManager devices;
    juce::StringArray names;

    for (auto* type : devices.getAvailableDeviceTypes())
        names.add(type->getTypeName());

    EXPECT_TRUE(names.contains("ALSA")) << names.joinIntoString(", ").toStdString();
    EXPECT_TRUE(names.contains("JACK")) << names.joinIntoString(", ").toStdString();
}
