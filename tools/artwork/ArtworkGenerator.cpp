// Draws the editor's artwork: every PNG image of resources/, from code, the same on every run.
//
//   quorlane_artwork_generator <resources folder> [--preview <folder>]
//   quorlane_artwork_generator --check <resources folder>
//
// The first form writes the images (and, with --preview, composites of the whole editor and contact
// sheets of the film strips for review); the second tells whether the images in the folder are the ones
// this program draws. The fonts come from Debian's fonts-dejavu-core.

#include "ArtworkFonts.h"
#include "ArtworkSet.h"
#include "PreviewRenderer.h"
#include "helpers/ImageDifference.h"

#include <iostream>

namespace
{
// Mean difference per channel (0 to 1) below which a stored image counts as the drawn one: half a level
// of 255 leaves room for another zlib or FreeType build, not for a changed drawing.
constexpr double checkTolerance = 0.5 / 255.0;

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

int check(const ArtworkSet& artwork, const juce::File& folder)
{
    int stale = 0;
    for (const auto& [name, image] : artwork.images())
    {
        const auto stored = juce::ImageFileFormat::loadFrom(folder.getChildFile(name + ".png"));
        const auto sameSize = stored.isValid() && stored.getBounds() == image.getBounds();
        const auto difference =
            sameSize ? ImageDifference::mean(stored.convertedToFormat(juce::Image::ARGB), image) : -1.0;

        if (!sameSize || difference > checkTolerance)
        {
            std::cerr << name << ".png differs from what the generator draws (mean difference " << difference
                      << "): run quorlane_artwork_generator and commit resources/\n";
            ++stale;
        }
    }
    std::cout << artwork.images().size() - (size_t)stale << " of " << artwork.images().size()
              << " images are up to date\n";
    return stale == 0 ? 0 : 1;
}

bool writePreviews(const ArtworkSet& artwork, const juce::File& folder)
{
    folder.createDirectory();
    const PreviewRenderer preview(artwork);
    auto ok = writePng(preview.render(1.0f), folder.getChildFile("editor-design-scale.png"));
    ok = writePng(preview.render(0.5f), folder.getChildFile("editor-actual-size.png")) && ok;

    for (const auto& [name, image] : artwork.images())
    {
        const auto frames = image.getWidth() / juce::jmax(1, image.getHeight());
        if (frames >= 10)
            ok = writePng(PreviewRenderer::contactSheet(image, frames, 10),
                          folder.getChildFile(name + "-sheet.png")) &&
                 ok;
    }
    return ok;
}

int write(const ArtworkSet& artwork, const juce::File& resources, const juce::File& previews)
{
    resources.createDirectory();
    for (const auto& [name, image] : artwork.images())
        if (!writePng(image, resources.getChildFile(name + ".png")))
        {
            std::cerr << "could not write " << name << ".png\n";
            return 1;
        }

    if (previews != juce::File() && !writePreviews(artwork, previews))
    {
        std::cerr << "could not write the previews to " << previews.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << artwork.images().size() << " images to " << resources.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::StringArray args(argv + 1, argc - 1);
    const auto folder = [&args](int index)
    { return juce::File::getCurrentWorkingDirectory().getChildFile(args[index]); };

    const auto checking = args[0] == "--check";
    const auto previewFlag = args.indexOf("--preview");
    if (args.isEmpty() || (checking && args.size() != 2) || (previewFlag >= 0 && previewFlag != 1))
    {
        std::cerr << "usage: quorlane_artwork_generator <resources folder> [--preview <folder>]\n"
                     "       quorlane_artwork_generator --check <resources folder>\n";
        return 2;
    }

    const ArtworkFonts fonts(ArtworkFonts::defaultFolder());
    if (!fonts.isValid())
    {
        std::cerr << "DejaVu fonts not found in " << ArtworkFonts::defaultFolder().getFullPathName() << "\n";
        return 1;
    }

    const ArtworkSet artwork(fonts);
    if (checking)
        return check(artwork, folder(1));

    return write(artwork, folder(0), previewFlag == 1 && args.size() > 2 ? folder(2) : juce::File());
}
