#pragma once

#include "helpers/ImageDifference.h"
#include "helpers/StoredReference.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

/**
    Drawn images compared with golden images kept under tests/ in the source tree. With the environment
    variable QUORLANE_REGENERATE_REFERENCES=1 a comparison stores the drawn image instead, after a
    deliberate change of look; on a mismatch the drawn image is written beside the golden one as
    `<name>.actual.png`, for a person to compare.
*/
namespace GoldenImage
{
/** The smallest rectangle holding every pixel in which two images of one size differ. */
inline juce::Rectangle<int> differingArea(const juce::Image& a, const juce::Image& b)
{
    juce::RectangleList<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                area.addWithoutMerging({x, y, 1, 1});
    return area.getBounds();
}

inline bool writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

/** Whether `drawn` matches the golden image at `relativePath` under tests/ within `tolerance` (0 to 1). */
inline testing::AssertionResult matches(const juce::Image& drawn, const char* relativePath, double tolerance)
{
    const auto golden = StoredReference::file(relativePath);
    const auto actual = golden.getSiblingFile(golden.getFileNameWithoutExtension() + ".actual.png");
    actual.deleteFile();

    if (StoredReference::regenerating())
        return writePng(drawn, golden)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "cannot write " << golden.getFullPathName();

    const auto stored = juce::ImageFileFormat::loadFrom(golden).convertedToFormat(juce::Image::ARGB);
    const auto sameSize = stored.isValid() && stored.getBounds() == drawn.getBounds();
    const auto difference = sameSize ? ImageDifference::mean(stored, drawn) : 1.0;
    if (difference <= tolerance)
        return testing::AssertionSuccess();

    writePng(drawn, actual);
    auto failure = testing::AssertionFailure() << golden.getFullPathName();
    if (!sameSize)
        return failure << " is missing or of another size; what was drawn is in " << actual.getFullPathName();
    return failure << ": mean difference " << difference << " above " << tolerance << " within "
                   << differingArea(stored, drawn).toString() << "; what was drawn is in "
                   << actual.getFullPathName();
}
} // namespace GoldenImage
