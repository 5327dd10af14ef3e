#pragma once

#include "Interface/Data/MovieFramePackInterface.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // Per-frame times of one layer's animated node.
    struct MovieLayerTimeRemap
    {
        std::uint32_t layerIndex = 0;
        std::vector<float> values;
    };

    // One layer's image shape, one per frame.
    struct MovieLayerShapes
    {
        std::uint32_t layerIndex = 0;
        std::vector<MovieFrameShape> shapes;
    };

    struct MovieLayerPolygon
    {
        static const std::uint32_t maxPoints = 32;

        std::uint32_t layerIndex = 0;
        mt::vec2f points[maxPoints];
        std::uint8_t pointCount = 0;
    };

    // The frames of a movie frame pack file, filled once by DataflowAEK and read only after.
    class MovieFramePack
        : public MovieFramePackInterface
    {
    public:
        typedef std::vector<MovieLayerFrames> TVectorLayers;
        typedef std::vector<MovieLayerTimeRemap> TVectorTimeRemaps;
        typedef std::vector<MovieLayerShapes> TVectorShapes;
        typedef std::vector<MovieLayerPolygon> TVectorPolygons;

    public:
        MovieFramePack();
        ~MovieFramePack() override;

    public:
        // The lists in file order, for the loader; the pack frees every array the layers hold.
        TVectorLayers & mutableLayers();
        TVectorTimeRemaps & mutableTimeRemaps();
        TVectorShapes & mutableShapes();
        TVectorPolygons & mutablePolygons();

    public:
        bool hasLayer( std::uint32_t _layerIndex ) const override;
        const MovieLayerFrames & getLayer( std::uint32_t _layerIndex ) const override;

        bool getLayerFrame( std::uint32_t _layerIndex, std::uint32_t _frameIndex, MovieLayerFrame & _frame ) const override;
        bool getLayerFrameInterpolate( std::uint32_t _layerIndex, std::uint32_t _frameIndex, float _t, MovieLayerFrame & _frame ) const override;

        bool getLayerTimeRemap( std::uint32_t _layerIndex, std::uint32_t _frameIndex, float & _time ) const override;
        bool getLayerShape( std::uint32_t _layerIndex, std::uint32_t _frameIndex, const MovieFrameShape *& _shape ) const override;
        bool getLayerPolygon( std::uint32_t _layerIndex, const mt::vec2f *& _points, std::uint8_t & _pointCount ) const override;

        bool isLayerPermanentlyHide( std::uint32_t _layerIndex ) const override;

    protected:
        TVectorLayers m_layers;
        TVectorTimeRemaps m_timeRemaps;
        TVectorShapes m_shapes;
        TVectorPolygons m_polygons;
    };
}
