/*
 * Keeps only a reference to the shared store and copies nothing.
 */
#include "editor/StyledComponent.h"

StyledComponent::StyledComponent(const StylesStore& stylesToUse)
    : styles(stylesToUse)
{
}
