#pragma once

#include "Nodes/WindowModeSubscription/WindowModeSubscription.h"

#include "Scene/Node/Node.h"

#include "Interface/Render/RenderViewportNodeInterface.h"

#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    // The rectangle of the target a subtree is drawn into. It is set in the node's own
    // coordinates of the game's content; the node carries it through its world matrix, maps it
    // from the game viewport onto the content resolution and cuts it to the content. The result
    // is made again only when read after a change; a game viewport of no size is told once and
    // the last good rectangle stays.
    class RenderViewport
        : public Node
        , public RenderViewportNodeInterface
    {
    public:
        RenderViewport();
        ~RenderViewport() override;

    public:
        void setViewport( const Viewport & _viewport ) override;
        const Viewport & getViewport() const override;

        // Kept for scripts; the rectangle does not depend on it.
        void setFixedViewport( bool _fixed );
        bool getFixedViewport() const
        {
            return m_fixedViewport;
        }

    public:
        void notifyChangeWindowResolution( bool _fullscreen, Resolution _resolution );

    protected:
        bool _activate() override;
        void _deactivate() override;
        void _invalidateWorldMatrix() override;

    protected:
        void updateViewport_() const;

    protected:
        Viewport m_viewport;

        WindowModeSubscription m_windowMode;

        mutable Viewport m_viewportWM;

        bool m_fixedViewport;

        mutable bool m_invalidateViewport;
        mutable bool m_badViewport;
    };
}
