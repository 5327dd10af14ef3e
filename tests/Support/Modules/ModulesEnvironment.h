#pragma once

#include "Support/Resources/StubResourceService.h"
#include "Support/Scene/StubRenderService.h"

#include "Interface/Render/RenderVertex2D.h"

#include "Foundation/tessel/const_string.h"

#include "Support/TestServices.h"

#include "quillet/python.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tavik
{
    class Node;
    class ModuleServiceInterface;
    class NodeServiceInterface;
    class PluginInterface;
    class ResourceReference;

    namespace ModulesTest
    {
        // Keeps the debug lines it is given, from a pool of debug vertices like the engine's.
        class RecordingRenderService
            : public StubRenderService
        {
        public:
            struct Line
            {
                RenderVertex2D a;
                RenderVertex2D b;
                const RenderCameraInterface * camera;
            };

        public:
            void addRenderLine( const RenderViewportInterface *, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr &, const RenderVertex2D * _vertices, std::uint32_t _count, const mt::box2f * ) override;
            RenderVertex2D * getDebugRenderVertex2D( std::uint32_t _count ) override;

            void reset( std::uint32_t _capacity );

        public:
            std::vector<Line> lines;

        private:
            std::vector<RenderVertex2D> m_pool = std::vector<RenderVertex2D>( 8192 );
            std::uint32_t m_used = 0;
            std::uint32_t m_capacity = 8192;
        };

        // The resources of a test, by name; nothing is loaded from files.
        class TestResourceService
            : public StubResourceService
        {
        public:
            void add( const char * _name, ResourceReference * _resource );
            void clear();

        public:
            bool hasResource( const tessel::const_string & _name, ResourceReference ** _resource ) const override;

        private:
            std::map<std::string, ResourceReference *> m_resources;
        };

        // The program's one world, made on first use: the test provider with the kernel
        // services the modules use, the interpreter with a stand-in for the script API the
        // script service registers ("vec2f", "vec3f", "Polygon", "ConstString", "Node" and
        // "createNode"), the binding published for node events, and the three gameplay modules
        // started by name through the plug-in and "ModuleService", as a game's [Modules] does.
        class ModulesEnvironment
        {
        public:
            static ModulesEnvironment & get();

        public:
            ModuleServiceInterface * moduleService() const { return m_moduleService; }
            NodeServiceInterface * nodeService() const { return m_nodeService; }
            PluginInterface * plugin() const { return m_plugin; }
            RecordingRenderService & renderService() { return m_renderService; }
            TestResourceService & resourceService() { return m_resourceService; }
            TestLogger & logger() { return TestServices::get().logger(); }

            // One frame: the thread service completes finished tasks, then the modules update
            // with _timing milliseconds.
            void frame( float _timing );

            // Frames 1 ms apart until _done answers true; false after _frames frames.
            bool framesUntil( const std::function<bool()> & _done, std::uint32_t _frames = 5000 );

            // Destroys the nodes parked while busy.
            void clearHomeless();

            // Ends the world early: the modules stop and the interpreter ends.
            void shutdown();

        private:
            ModulesEnvironment();
            ~ModulesEnvironment();

        private:
            ModuleServiceInterface * m_moduleService = nullptr;
            NodeServiceInterface * m_nodeService = nullptr;
            PluginInterface * m_plugin = nullptr;
            RecordingRenderService m_renderService;
            TestResourceService m_resourceService;
            bool m_running = false;
        };

        tessel::const_string constString( const char * _text );

        // A node of _type made through the node service; its script object is bound to the
        // script name _variable in __main__.
        Node * createNode( const char * _type, const char * _variable );

        // The engine object behind a script expression, through the class's extract cast.
        template<class T>
        T * extractObject( const char * _expression );

        // A new reference to the expression's value in __main__; null after a failure.
        PyObject * evalObject( const char * _expression );
        void * extractPointer( PyObject * _object, std::uint32_t _typeId, std::uint32_t _pointerId );
    }
}

#include "quillet/class_info.h"

namespace Tavik
{
    namespace ModulesTest
    {
        template<class T>
        T * extractObject( const char * _expression )
        {
            PyObject * object = evalObject( _expression );

            if( object == nullptr )
            {
                return nullptr;
            }

            T * result = static_cast<T *>(extractPointer( object, quillet::class_info<T>(), quillet::class_info<T *>() ));

            Py_DECREF( object );

            return result;
        }
    }
}
