#pragma once

#include "Support/TestServices.h"

#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Render/RenderViewportInterface.h"

#include "Scene/Node/Node.h"

#include <gtest/gtest.h>

#include "Foundation/tessel/const_string.h"
#include "Foundation/Viewport.h"

#include <cstdint>
#include <string>

namespace Tavik
{
    class Consts;
    class NodeServiceInterface;
    class NotificationServiceInterface;

    // What the node types need, in the one test provider, for the whole program: "Consts",
    // "NotificationService", "PrototypeService" with every node type of the scene and of this
    // library, "NodeService", the test "ApplicationService" (content 64 x 48, the whole content
    // as game viewport), and the render services over the real render system on a 64 x 48
    // window whose pixels tests read back. Benchmarks ask for a larger window first.
    class NodesEnvironment
    {
    public:
        static constexpr std::uint32_t WIDTH = 64;
        static constexpr std::uint32_t HEIGHT = 48;

        static NodesEnvironment & get();

        // A window of another size (and the content alike), for a program that asks before the
        // first get; false after it.
        static bool setWindowSize( std::uint32_t _width, std::uint32_t _height );

        std::uint32_t width() const { return m_width; }
        std::uint32_t height() const { return m_height; }

    public:
        ServiceProviderInterface * provider() const;
        TestLogger & logger() const;

        tessel::const_string name( const char * _text ) const;
        tessel::const_string name( const std::string & _text ) const;

        RenderServiceInterface * renderService() const { return m_renderService; }
        RenderTextureServiceInterface * textureManager() const { return m_textureManager; }
        RenderMaterialServiceInterface * materialManager() const { return m_materialManager; }
        NodeServiceInterface * nodeService() const { return m_nodeService; }
        NotificationServiceInterface * notificationService() const { return m_notificationService; }
        const Consts * consts() const { return m_consts; }

        // A node of the registered type, named, from the node service; the test destroys it.
        template<class T>
        T * create( const char * _type, const char * _name = "node" )
        {
            Node * node = this->createNode_( _type, _name );

            return dynamic_cast<T *>(node);
        }

        // Sets the application's content resolution and game viewport (back to the defaults
        // with reset).
        void setGame( std::uint32_t _width, std::uint32_t _height, const Viewport & _gameViewport );
        void resetGame();

        // Sends the window-mode notification to every observer.
        void notifyWindowMode( bool _fullscreen, std::uint32_t _width, std::uint32_t _height );

        // The observers of the window-mode notification now.
        std::uint32_t windowModeObservers() const;

    public:
        // One frame: begin, a black full-window background, _draw, end. False when the frame
        // could not begin.
        template<class F>
        bool frame( F _draw )
        {
            if( this->beginFrame_() == false )
            {
                return false;
            }

            _draw();

            this->endFrame_();

            return true;
        }

        // The colour at a window pixel after the last frame, 0xRRGGBB.
        std::uint32_t pixel( std::int32_t _x, std::int32_t _y ) const;

        // The whole window's viewport, for nodes drawn without a viewport node, and a camera
        // that shows the window one unit to one pixel.
        const RenderViewportInterface * fullViewport() const;
        const RenderCameraInterface * windowCamera();

    private:
        NodesEnvironment();
        ~NodesEnvironment();

        Node * createNode_( const char * _type, const char * _name );

        bool beginFrame_();
        void endFrame_();

    private:
        std::uint32_t m_width;
        std::uint32_t m_height;
        void * m_window;
        Consts * m_consts;
        NotificationServiceInterface * m_notificationService;
        NodeServiceInterface * m_nodeService;
        RenderServiceInterface * m_renderService;
        RenderTextureServiceInterface * m_textureManager;
        RenderMaterialServiceInterface * m_materialManager;
    };

    // A node made by type name and destroyed with the scope.
    template<class T>
    class NodeHolder
    {
    public:
        explicit NodeHolder( const char * _type, const char * _name = "node" )
            : m_node( NodesEnvironment::get().create<T>( _type, _name ) )
        {
        }

        ~NodeHolder()
        {
            if( m_node != nullptr )
            {
                m_node->destroy();
            }
        }

        NodeHolder( const NodeHolder & ) = delete;
        NodeHolder & operator = ( const NodeHolder & ) = delete;

        T * operator -> () const { return m_node; }
        T * get() const { return m_node; }

        // The node goes with another owner (a parent that destroys it).
        T * release()
        {
            T * node = m_node;
            m_node = nullptr;
            return node;
        }

    private:
        T * m_node;
    };

    // Channel by channel within 2 of each other.
    ::testing::AssertionResult nearColour( std::uint32_t _expected, std::uint32_t _actual );
}
