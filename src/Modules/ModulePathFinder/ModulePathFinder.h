#pragma once

#include "Modules/ModuleBase/ModuleBase.h"

#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavik
{
    class Node;
    class PathFinderMap;

    // "ModulePathFinder": path graphs, path finder maps and the way affector for scripts. It
    // keeps every map it made, delivers their finished searches every frame and draws their
    // obstacles; the maps go with the module.
    class ModulePathFinder
        : public ModuleBase
    {
    public:
        ModulePathFinder();
        ~ModulePathFinder() override;

    public:
        void update( float _current, float _timing ) override;
        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    public:
        // A new graph whose script object owns it.
        PyObject * createPathFinderGraph();

        // Null (None) when the map gets no task queue.
        PathFinderMap * createPathFinderMap();

        // The weights of _map from the image data resource _name, one byte per cell; false,
        // the map unchanged, for a missing resource, one of another type, one that does not
        // compile, or too few bytes.
        bool setPathFinderMapWeight( PathFinderMap * _map, const tessel::const_string & _name );

        // The affector's id on _node, or 0 when refused. A None node or a way that is no list
        // is a script error.
        std::uint32_t createPathFinderWayAffertor( Node * _node, PyObject * _way, float _speed, PyObject * _callback );

        std::size_t getMapCount() const
        {
            return m_maps.size();
        }

    protected:
        void _initialize() override;

    protected:
        typedef std::vector<std::unique_ptr<PathFinderMap>> TVectorMaps;
        TVectorMaps m_maps;
    };
}
