#pragma once

#include "editor/StylesStore.h"

/** Mix-in for components that read the editor's style store; it refers to the store, owning nothing. */
class StyledComponent
{
public:
    /** Keeps a reference to the store, which must outlive this object. */
    explicit StyledComponent(const StylesStore& stylesToUse);

    const StylesStore& styles;
};
