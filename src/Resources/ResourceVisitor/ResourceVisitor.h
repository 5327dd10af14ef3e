#pragma once

namespace Tavik
{
    class ResourceReference;
    class ResourceAnimation;
    class ResourceImageDefault;
    class ResourceImageMultiplyRGBAndAlpha;
    class ResourceEmitterContainer;
    class ResourceSound;
    class ResourceWindow;
    class ResourceVideo;
    class ResourceMovie;
    class ResourcePlaylist;

    // Sees resources one by one. Each resource type's accept calls its own typed visit where it
    // has one, else the generic one; every typed visit defaults to the generic visit, so a
    // visitor that only overrides the generic visit sees every resource exactly once.
    class ResourceVisitor
    {
    public:
        virtual void visit( ResourceReference * _resource ) = 0;

        virtual void visitAnimation( ResourceAnimation * _resource );
        virtual void visitEmitterContainer( ResourceEmitterContainer * _resource );
        virtual void visitSound( ResourceSound * _resource );
        virtual void visitWindow( ResourceWindow * _resource );
        virtual void visitVideo( ResourceVideo * _resource );
        virtual void visitMovie( ResourceMovie * _resource );
        virtual void visitImageDefault( ResourceImageDefault * _resource );
        virtual void visitImageMultiplyRGBAndAlpha( ResourceImageMultiplyRGBAndAlpha * _resource );
        virtual void visitPlaylist( ResourcePlaylist * _resource );

    protected:
        ~ResourceVisitor() = default;
    };
}
