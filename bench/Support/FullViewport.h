/*
 * Gives the render system a viewport fixed at the origin with the width and height passed in,
 * unchanged after construction.
 */
#pragma once

#include "Interface/Render/RenderViewportInterface.h"

#include "Foundation/Viewport.h"

namespace DovalineBench
{
    // The whole window, as the viewport a benchmark draws through.
    class FullViewport
        : public Tavik::RenderViewportInterface
    {
    public:
        FullViewport( float _width, float _height )
            : m_viewport( 0.f, 0.f, _width, _height )
        {
        }

    public:
        // Returns a reference to the stored member, so it stays valid while this object lives.
        const Tavik::Viewport & getViewport() const override
        {
            return m_viewport;
        }

    private:
        Tavik::Viewport m_viewport;
    };
}
