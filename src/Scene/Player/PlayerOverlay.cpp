// Player: the debug overlay, its text field and its lines.

#include "Scene/Player/Player.h"

#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Text/TextFieldInterface.h"

#include "Scene/Node/Node.h"

#include "Foundation/Resource/Resource.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <iomanip>
#include <sstream>

namespace Tavik
{
    namespace
    {
        // Counts the resources whose isCompile is true during one visitResourceStates pass.
        // makeDebugText builds a new visitor on each call, so every overlay refresh counts from
        // zero.
        class CompileResourceVisitor
            : public ResourceStateVisitor
        {
        public:
            void visit( const Resource * _resource ) override
            {
                if( _resource->isCompile() == true )
                {
                    ++m_count;
                }
            }

            std::uint32_t getCount() const
            {
                return m_count;
            }

        protected:
            std::uint32_t m_count = 0;
        };

        // Writes one line for each prototype generator of a single category whose count is
        // nonzero. For example, a prototype with count 12 gives "Factory Object <prototype>: 12".
        // It holds a reference to the caller's stream, so it must not outlive that stream.
        class VisitorPlayerFactoryManager
            : public VisitorPrototypeGenerator
        {
        public:
            VisitorPlayerFactoryManager( const tessel::const_string & _category, std::ostringstream & _stream )
                : m_category( _category )
                , m_stream( _stream )
            {
            }

        public:
            void visit( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator ) override
            {
                // Generators of any other category add nothing to the stream.
                if( _category != m_category )
                {
                    return;
                }

                std::uint32_t count = _generator->count();

                // A generator that reports zero is left out, so the list shows only kinds that
                // have objects counted.
                if( count == 0 )
                {
                    return;
                }

                m_stream << "Factory Object " << _prototype.c_str() << ": " << count << "\n";
            }

        protected:
            tessel::const_string m_category;
            std::ostringstream & m_stream;
        };
    }

    // Creates the console as a "TextField" node through the node service. It returns false when
    // the service is missing, leaving m_debugConsole untouched, or when the node cannot be made,
    // leaving m_debugConsole null.
    bool Player::initializeRenderResources()
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService == nullptr )
        {
            return false;
        }

        m_debugConsole = nodeService->createNode( Helper::stringizeString( m_serviceProvider, "TextField" ) );

        if( m_debugConsole == nullptr )
        {
            return false;
        }

        // A node that is not a TextFieldInterface still counts as success. It is enabled below,
        // only without the console font and text id.
        m_debugConsoleText = dynamic_cast<TextFieldInterface *>(m_debugConsole);

        if( m_debugConsoleText != nullptr )
        {
            m_debugConsoleText->setFontName( Helper::stringizeString( m_serviceProvider, "__CONSOLE_FONT__" ) );
            m_debugConsoleText->setTextID( Helper::stringizeString( m_serviceProvider, "__ID_TEXT_CONSOLE" ) );
        }

        m_debugConsole->enable();

        return true;
    }

    // Both pointers are nulled before destroy runs. Code reached from destroy then finds no
    // console, and a second call returns at once.
    void Player::finalizeRenderResources()
    {
        if( m_debugConsole == nullptr )
        {
            return;
        }

        Node * console = m_debugConsole;
        m_debugConsole = nullptr;
        m_debugConsoleText = nullptr;

        console->destroy();
    }

    String Player::makeDebugText() const
    {
        std::ostringstream stream;

        // The FPS line appears in every mode. The rest depends on m_debugText, which
        // toggleDebugText cycles through 0 to 3.
        stream << "FPS: " << m_fps << "\n";

        // Modes 2 and 3 share the render, texture, platform and particle lines. Mode 2 then adds
        // resource, prefetcher and picker counts, and mode 3 adds the node factory list.
        if( m_debugText == 2 || m_debugText == 3 )
        {
            RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

            if( renderService != nullptr )
            {
                const RenderDebugInfo & info = renderService->getDebugInfo();

                // Fillrate is shown per pixel of content. For 1024x768 content (786432 pixels) and
                // an info.fillrate of 1572864 it prints 2.00. A zero-sized content area prints
                // 0.00 instead of dividing by zero.
                double area = static_cast<double>(m_contentResolution.getWidth()) * static_cast<double>(m_contentResolution.getHeight());
                double fillrate = area > 0.0 ? info.fillrate / area : 0.0;

                // std::fixed and setprecision stay set on the stream, so every later floating
                // value in this text also prints with two decimals. Integer counts are not
                // affected.
                stream << "Fillrate " << std::fixed << std::setprecision( 2 ) << fillrate << " (Object " << info.object << " Triangle " << info.triangle << ")" << "\n";
                stream << "DIP: " << info.dips << "\n";
                stream << "Smart Batch: " << renderService->getBatchMode() << " " << info.batch << "\n";
            }

            RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

            if( textureService != nullptr )
            {
                const RenderTextureDebugInfo & info = textureService->getTextureDebugInfo();

                stream << std::fixed << std::setprecision( 2 );
                // info.textureMemory is scaled by 1/1048576 before printing, so a value of 3145728
                // prints as 3.00.
                stream << "Texture Memory Usage: " << static_cast<float>(info.textureMemory) * (1.f / 1048576.f) << "\n";
                stream << "Texture Count: " << info.textureCount << "\n";
            }

            PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

            if( platform != nullptr )
            {
                stream << "Handle Count: " << platform->getProcessThreadCount() << "\n";
            }

            stream << "Particles: " << 0 << "\n";
        }

        if( m_debugText == 2 )
        {
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

            if( resourceService != nullptr )
            {
                CompileResourceVisitor visitor;

                resourceService->visitResourceStates( &visitor );

                stream << "Resources: " << visitor.getCount() << "\n";
            }

            PrefetcherServiceInterface * prefetcherService = Helper::getService<PrefetcherServiceInterface>( m_serviceProvider );

            if( prefetcherService != nullptr )
            {
                PrefetcherDebugInfo info = prefetcherService->getPrefetcherDebugInfo();

                stream << "Prefetcher: decoder " << info.decoderCount << "\n";
                stream << "Prefetcher: data " << info.dataCount << "\n";
            }

            // When there is no mouse picker, zero is printed instead of the line being skipped, so
            // mode 2 always has this line.
            std::uint32_t trapCount = m_mousePickerSystem != nullptr ? m_mousePickerSystem->getPickerTrapCount() : 0;

            stream << "PickerTrapCount:" << trapCount << "\n";
        }

        if( m_debugText == 3 )
        {
            PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

            if( prototypeService != nullptr )
            {
                // Only generators in the "Node" category are listed, and the visitor writes
                // straight into this stream.
                VisitorPlayerFactoryManager visitor( Helper::stringizeString( m_serviceProvider, "Node" ), stream );

                prototypeService->visitGenerators( &visitor );
            }
        }

        const std::string text = stream.str();

        return String( text.c_str(), text.size() );
    }

    // Cycles 0, 1, 2, 3 and back to 0; from 3, (3+1)%4 gives 0. Render debug mode is on exactly
    // for modes 2 and 3, the ones whose text reads the render debug info.
    void Player::toggleDebugText()
    {
        m_debugText = (m_debugText + 1) % 4;

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService != nullptr )
        {
            renderService->enableDebugMode( m_debugText > 1 );
        }
    }
}
