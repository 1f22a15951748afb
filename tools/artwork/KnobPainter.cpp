/*
 * Draws one knob frame, layer by layer. The constructor derives every radius and width from the
 * look's size. paint turns the proportion into an angle once and passes it to the arc, skirt and
 * pointer painters; the shadow and the cap do not turn. The layer order matters: the arc goes down
 * first, then the shadow, skirt and cap, and the pointer comes last so it stays on top of the cap.
 */
#include "KnobPainter.h"
#include "ArtworkStyle.h"

namespace
{
juce::Path arcPath(juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path path;
    // The angles follow JUCE's convention: 0 is straight up and positive angles turn clockwise.
    // This matches angleFor.
    path.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return path;
}
} // namespace

// All geometry is proportional to size. For the default 60 px knob this gives an arc radius of
// 24.9, an arc width of 3.3, a skirt radius of 20.1 and a cap radius of 15.9. The arc width is
// never below 2.5.
KnobPainter::KnobPainter(const KnobLook& lookToUse)
    : look(lookToUse)
    , size((float)lookToUse.size)
    , centre(size * 0.5f, size * 0.5f)
    , arcRadius(size * 0.415f)
    , arcWidth(juce::jmax(2.5f, size * 0.055f))
    , skirtRadius(size * 0.335f)
    , capRadius(size * 0.265f)
{
}

float KnobPainter::angleFor(float proportion, float sweepDegrees)
{
    const auto sweep = juce::degreesToRadians(sweepDegrees);
    // The proportion is clamped first, then spread linearly over -sweep to +sweep. With the
    // default 135 degrees, 0.5 gives 0 (straight up) and 1 gives +135 degrees, about 2.356
    // radians. Values outside 0 to 1 stop at the ends.
    return -sweep + 2.0f * sweep * juce::jlimit(0.0f, 1.0f, proportion);
}

void KnobPainter::paint(juce::Graphics& g, float proportion) const
{
    const auto angle = angleFor(proportion, look.sweepDegrees);

    if (look.showsValueArc)
        paintArc(g, angle);

    paintShadow(g);
    paintSkirt(g, angle);
    paintCap(g);
    paintPointer(g, angle);
}

juce::Point<float> KnobPainter::polar(float radius, float angle) const
{
    return centre.getPointOnCircumference(radius, angle);
}

void KnobPainter::paintArc(juce::Graphics& g, float angle) const
{
    const auto sweep = juce::degreesToRadians(look.sweepDegrees);
    const juce::PathStrokeType groove(arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour(ArtworkStyle::knobTrack);
    // The full groove is stroked from end to end first, so the lit part is drawn over it.
    g.strokePath(arcPath(centre, arcRadius, -sweep, sweep), groove);

    // A unipolar arc grows from the left end; a bipolar arc grows from the top. jmin and jmax
    // order the two ends, so a bipolar value left of centre draws from the pointer angle up to 0.
    const auto start = look.bipolar ? 0.0f : -sweep;
    const auto from = juce::jmin(start, angle);
    const auto to = juce::jmax(start, angle);

    // Below 0.005 radians no value arc is drawn. A unipolar knob at 0 therefore shows only the
    // groove.
    if (to - from < 0.005f)
    {
        // A resting bipolar knob still shows a small lit dot at its centre position.
        if (look.bipolar)
        {
            const auto dot = polar(arcRadius, 0.0f);
            g.setColour(look.accent.withAlpha(0.9f));
            g.fillEllipse(juce::Rectangle<float>(arcWidth * 0.8f, arcWidth * 0.8f).withCentre(dot));
        }
        return;
    }

    const auto value = arcPath(centre, arcRadius, from, to);
    const auto stroke = [&](float width, juce::Colour colour)
    {
        g.setColour(colour);
        g.strokePath(
            value, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    // Three strokes build the lit arc: a wide faint glow, the accent line itself, and a thin core
    // mixed 55 % toward white.
    stroke(arcWidth * 1.9f, look.accent.withAlpha(0.16f));
    stroke(arcWidth * 0.8f, look.accent);
    stroke(arcWidth * 0.28f, look.accent.interpolatedWith(juce::Colours::white, 0.55f));
}

void KnobPainter::paintShadow(juce::Graphics& g) const
{
    // The shadow is shifted down by 3.5 % of the size and reaches 1.22 times the skirt radius. It
    // is a radial fade from 70 % black, through 45 % at 72 % of the radius, to transparent.
    const auto shadowCentre = centre.translated(0.0f, size * 0.035f);
    const auto radius = skirtRadius * 1.22f;
    juce::ColourGradient shadow(juce::Colours::black.withAlpha(0.7f), shadowCentre,
                                juce::Colours::transparentBlack, shadowCentre.translated(radius, 0.0f), true);
    shadow.addColour(0.72, juce::Colours::black.withAlpha(0.45f));
    g.setGradientFill(shadow);
    g.fillEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(shadowCentre));
}

void KnobPainter::paintSkirt(juce::Graphics& g, float angle) const
{
    const auto body = juce::Rectangle<float>(skirtRadius * 2.0f, skirtRadius * 2.0f).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(ArtworkStyle::skirtTop, centre.translated(0.0f, -skirtRadius),
                                           ArtworkStyle::skirtBottom, centre.translated(0.0f, skirtRadius),
                                           false));
    g.fillEllipse(body);

    // Grip ridges turn with the knob.
    constexpr int ridges = 36;
    const auto ridgeWidth = juce::jmax(0.8f, size * 0.011f);
    for (int i = 0; i < ridges; ++i)
    {
        // Adding the pointer angle makes the 36 ridges, spaced every 10 degrees, turn with the
        // knob.
        const auto a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        const juce::Line<float> ridge(polar(capRadius * 1.08f, a), polar(skirtRadius * 0.97f, a));
        const auto lit = 0.5f - 0.5f * std::cos(a); // ridges facing the light at the top show more
        g.setColour(juce::Colours::black.withAlpha(0.42f));
        g.drawLine(ridge, ridgeWidth);
        // lit is 0 at the top and 1 at the bottom. The highlight alpha therefore runs from 0.14 at
        // the top down to 0.04 at the bottom.
        g.setColour(juce::Colours::white.withAlpha(0.04f + 0.10f * (1.0f - lit)));
        // The highlight is shifted down by one ridge width, so each dark ridge gets a lighter
        // lower edge.
        g.drawLine(juce::Line<float>(ridge.getStart().translated(0.0f, ridgeWidth),
                                     ridge.getEnd().translated(0.0f, ridgeWidth)),
                   ridgeWidth * 0.6f);
    }

    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.drawEllipse(body, juce::jmax(1.0f, size * 0.012f));
}

void KnobPainter::paintCap(juce::Graphics& g) const
{
    const auto cap = juce::Rectangle<float>(capRadius * 2.0f, capRadius * 2.0f).withCentre(centre);

    g.setGradientFill(
        juce::ColourGradient(ArtworkStyle::capLight, centre.translated(-capRadius * 0.6f, -capRadius),
                             ArtworkStyle::capDark, centre.translated(capRadius * 0.5f, capRadius), false));
    g.fillEllipse(cap);

    // Fine concentric machining on the face, lit from above.
    const juce::Graphics::ScopedSaveState state(g);
    juce::Path face;
    face.addEllipse(cap);
    // Clipping to the cap keeps the rings and the sheen inside it. The saved state lifts the clip
    // again before the pointer is drawn.
    g.reduceClipRegion(face);

    const auto ringStep = juce::jmax(1.2f, size * 0.018f);
    // Rings are drawn every ringStep from near the centre out to the cap edge. For a 60 px knob
    // the step is 1.2 px, giving about 13 rings.
    for (auto r = ringStep; r < capRadius; r += ringStep)
    {
        g.setColour(juce::Colours::white.withAlpha(0.035f));
        g.drawEllipse(juce::Rectangle<float>(r * 2.0f, r * 2.0f).withCentre(centre), ringStep * 0.35f);
    }

    const auto sheenCentre = centre.translated(0.0f, -capRadius * 0.55f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.22f), sheenCentre,
                                           juce::Colours::transparentWhite,
                                           sheenCentre.translated(capRadius * 0.95f, 0.0f), true));
    g.fillEllipse(cap);

    const auto rim = juce::jmax(1.0f, size * 0.014f);
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::white.withAlpha(0.45f), centre.translated(0.0f, -capRadius),
        juce::Colours::black.withAlpha(0.55f), centre.translated(0.0f, capRadius), false));
    // The rim is inset by half its stroke width, so the whole stroke stays inside the cap and its
    // clip.
    g.drawEllipse(cap.reduced(rim * 0.5f), rim);
}

void KnobPainter::paintPointer(juce::Graphics& g, float angle) const
{
    const auto width = juce::jmax(2.2f, size * 0.05f);
    // The pointer runs from 28 % of the cap radius out to 93 % of the skirt radius.
    const juce::Line<float> pointerLine(polar(capRadius * 0.28f, angle), polar(skirtRadius * 0.93f, angle));

    juce::Path centreLine;
    centreLine.startNewSubPath(pointerLine.getStart());
    centreLine.lineTo(pointerLine.getEnd());
    juce::Path rounded;
    // The centre line is turned into a filled outline, so the same rounded shape can be filled
    // twice. The first fill is the shadow, moved down by 35 % of the width; the second is the
    // pointer colour.
    juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(rounded, centreLine);

    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillPath(rounded, juce::AffineTransform::translation(0.0f, width * 0.35f));
    g.setColour(ArtworkStyle::pointer);
    g.fillPath(rounded);
}
