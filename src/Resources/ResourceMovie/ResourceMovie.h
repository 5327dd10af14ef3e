#pragma once

#include "Resources/MovieLayer/MovieLayer.h"
#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/File/InputStreamInterface.h"
#include "Interface/Data/MovieFramePackInterface.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ResourceShape;

    // The 3D camera a movie's 3D layers are drawn through.
    struct MovieCamera3D
    {
        float width = 0.f;
        float height = 0.f;
        mt::vec3f cameraPosition = mt::vec3f( 0.f, 0.f, 0.f );
        // The point the camera looks at.
        mt::vec3f cameraInterest = mt::vec3f( 0.f, 0.f, 0.f );
        float cameraFov = 0.f;
        float cameraAspect = 0.f;
    };

    // Sees a movie's layer records one by one, with the frame pack (null while not compiled).
    class VisitorResourceMovie
    {
    public:
        virtual void visit( const MovieFramePackInterface * _framePack, const MovieLayer & _layer ) = 0;

    protected:
        ~VisitorResourceMovie() = default;
    };

    // "ResourceMovie": the description of one movie, a timeline of layers, each naming the node
    // to build, its interval, its parent and its options. The layers' key frames live in a frame
    // pack file, loaded while the resource is compiled.
    class ResourceMovie
        : public ResourceReference
    {
    public:
        typedef std::vector<MovieLayer> TVectorMovieLayers;

    public:
        ResourceMovie();
        ~ResourceMovie() override;

    public:
        float getFrameDuration() const noexcept
        {
            return m_frameDuration;
        }

        float getDuration() const noexcept
        {
            return m_duration;
        }

        std::uint32_t getFrameCount() const noexcept
        {
            return m_frameCount;
        }

        const mt::vec2f & getSize() const noexcept
        {
            return m_size;
        }

        const mt::vec2f & getLoopSegment() const noexcept
        {
            return m_loopSegment;
        }

        bool hasAnchorPoint() const noexcept
        {
            return m_hasAnchorPoint;
        }

        const mt::vec3f & getAnchorPoint() const noexcept
        {
            return m_anchorPoint;
        }

        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        const tessel::const_string & getConverterType() const noexcept
        {
            return m_converterType;
        }

        // Valid until the next load.
        const TVectorMovieLayers & getLayers() const noexcept
        {
            return m_layers;
        }

        // Null while not compiled.
        const MovieFramePackInterfacePtr & getFramePack() const noexcept
        {
            return m_framePack;
        }

        bool hasCamera3D() const noexcept
        {
            return m_hasCamera3D;
        }

        const MovieCamera3D & getCamera3D() const noexcept
        {
            return m_camera3D;
        }

        std::uint32_t getMaxLayerIndex() const noexcept
        {
            return m_maxLayerIndex;
        }

    public:
        // The first layer of that name, in record order (2D records before 3D ones).
        bool hasMovieLayer( const tessel::const_string & _name, const MovieLayer ** _layer ) const;

        // The shape named by the source of the first layer of that name, not compiled; null
        // when there is no such layer or shape.
        ResourceShape * getSocketShape( const tessel::const_string & _name ) const;

        void visitResourceMovie( VisitorResourceMovie * _visitor ) const;

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _convert() override;

        bool _compile() override;
        void _release() override;

    protected:
        MovieFramePackInterfacePtr compileData_( const tessel::const_string & _path ) const;
        InputStreamInterfacePtr openFramePack_( const tessel::const_string & _path ) const;
        MovieFramePackInterfacePtr readFramePack_( const InputStreamInterfacePtr & _stream ) const;

        bool setupLayers_();
        void inheritThreeD_();
        bool hasParentCycle_( const MovieLayer & _layer ) const;
        const MovieLayer * findLayerByIndex_( std::uint32_t _index ) const;

    protected:
        float m_frameDuration;
        float m_duration;
        mt::vec2f m_loopSegment;
        bool m_hasAnchorPoint;
        mt::vec3f m_anchorPoint;

        tessel::const_string m_filePath;
        tessel::const_string m_codecType;
        tessel::const_string m_converterType;

        MovieFramePackInterfacePtr m_framePack;

        std::uint32_t m_frameCount;
        mt::vec2f m_size;

        TVectorMovieLayers m_layers;

        bool m_hasCamera3D;
        MovieCamera3D m_camera3D;

        std::uint32_t m_maxLayerIndex;
    };
}
