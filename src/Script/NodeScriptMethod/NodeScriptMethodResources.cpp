#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"
#include "Script/ScriptXmlReader/ScriptXmlReader.h"

#include "Interface/FileServiceInterface.h"
#include "Interface/GameServiceInterface.h"
#include "Interface/InputStreamInterface.h"
#include "Interface/PrefetcherServiceInterface.h"
#include "Interface/ResourceServiceInterface.h"
#include "Interface/ScriptServiceInterface.h"

#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

#include "quillet/pyapi.h"

#include <functional>
#include <vector>

namespace Tavik
{
    namespace
    {
        ResourceReference * s_find( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _name )
        {
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );

            ResourceReference * resource = nullptr;

            if( resourceService == nullptr || resourceService->hasResource( _name, &resource ) == false )
            {
                return nullptr;
            }

            return resource;
        }

        // Every resource of a group through one function.
        class MyResourceVisitor
            : public ResourceVisitor
        {
        public:
            explicit MyResourceVisitor( std::function<void( ResourceReference * )> _function )
                : m_function( std::move( _function ) )
            {
            }

        public:
            void visit( ResourceReference * _resource ) override
            {
                m_function( _resource );
            }

        protected:
            std::function<void( ResourceReference * )> m_function;
        };

        void s_visitGroup( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _category, const tessel::const_string & _group, std::function<void( ResourceReference * )> _function )
        {
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );

            if( resourceService == nullptr )
            {
                return;
            }

            MyResourceVisitor visitor( std::move( _function ) );
            resourceService->visitGroupResources( _category, _group, &visitor );
        }

        void s_callWith( ServiceProviderInterface * _serviceProvider, PyObject * _callable, ResourceReference * _resource )
        {
            ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( _serviceProvider );

            ScriptObject * embed = _resource->getEmbed();

            if( scriptService == nullptr || embed == nullptr )
            {
                return;
            }

            scriptService->invokeCallable( scriptobject( _callable ), "(O)", pyobject( embed ) );
        }
    }

    bool NodeScriptMethod::s_directResourceCompile( const tessel::const_string & _name )
    {
        ResourceReference * resource = s_find( m_serviceProvider, _name );

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("directResourceCompile: not found resource '%s'", _name.c_str());

            return false;
        }

        if( resource->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("directResourceCompile: resource '%s' type '%s' invalid compile", _name.c_str(), resource->getType().c_str());

            return false;
        }

        return true;
    }

    bool NodeScriptMethod::s_directResourceRelease( const tessel::const_string & _name )
    {
        ResourceReference * resource = s_find( m_serviceProvider, _name );

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("directResourceRelease: not found resource '%s'", _name.c_str());

            return false;
        }

        if( resource->decrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("directResourceCompile: resource '%s' type '%s' invalid release", _name.c_str(), resource->getType().c_str());

            return false;
        }

        return true;
    }

    PyObject * NodeScriptMethod::s_getResourceReference( const tessel::const_string & _name )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = resourceService != nullptr ? resourceService->getResourceReference( _name ) : nullptr;

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Tavik.getResourceReference: not exist resource %s", _name.c_str());

            return quillet::ret_none();
        }

        PyObject * embed = pyobject( resource->getEmbed() );

        if( embed == nullptr )
        {
            return quillet::ret_none();
        }

        Py_INCREF( embed );

        return embed;
    }

    bool NodeScriptMethod::s_hasResource( const tessel::const_string & _name )
    {
        return s_find( m_serviceProvider, _name ) != nullptr;
    }

    bool NodeScriptMethod::s_validResource( const tessel::const_string & _name )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        return resourceService != nullptr && resourceService->validResource( _name );
    }

    void NodeScriptMethod::s_visitResources( const tessel::const_string & _category, const tessel::const_string & _group, PyObject * _callable )
    {
        ServiceProviderInterface * serviceProvider = m_serviceProvider;

        Py_INCREF( _callable );

        s_visitGroup( m_serviceProvider, _category, _group, [serviceProvider, _callable]( ResourceReference * _resource )
        {
            s_callWith( serviceProvider, _callable, _resource );
        } );

        Py_DECREF( _callable );
    }

    void NodeScriptMethod::s_visitCompiledResources( const tessel::const_string & _category, const tessel::const_string & _group, PyObject * _callable )
    {
        ServiceProviderInterface * serviceProvider = m_serviceProvider;

        Py_INCREF( _callable );

        s_visitGroup( m_serviceProvider, _category, _group, [serviceProvider, _callable]( ResourceReference * _resource )
        {
            if( _resource->isCompile() == true )
            {
                s_callWith( serviceProvider, _callable, _resource );
            }
        } );

        Py_DECREF( _callable );
    }

    void NodeScriptMethod::s_incrementResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_visitGroup( m_serviceProvider, _category, _group, []( ResourceReference * _resource )
        {
            _resource->incrementReference();
        } );
    }

    void NodeScriptMethod::s_decrementResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_visitGroup( m_serviceProvider, _category, _group, []( ResourceReference * _resource )
        {
            // A count already at 0 stays there.
            if( _resource->countReference() != 0 )
            {
                _resource->decrementReference();
            }
        } );
    }

    void NodeScriptMethod::s_cacheResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_visitGroup( m_serviceProvider, _category, _group, []( ResourceReference * _resource )
        {
            if( _resource->isCompile() == true )
            {
                _resource->cache();
            }
        } );
    }

    void NodeScriptMethod::s_uncacheResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_visitGroup( m_serviceProvider, _category, _group, []( ResourceReference * _resource )
        {
            if( _resource->isCompile() == true && _resource->isCached() == true )
            {
                _resource->uncache();
            }
        } );
    }

    namespace
    {
        // Hands the files of the group's images and sounds to the prefetcher, or takes them
        // back; other resources are passed over.
        class PrefetchResourceVisitor
            : public ResourceVisitor
        {
        public:
            PrefetchResourceVisitor( PrefetcherServiceInterface * _prefetcher, const tessel::const_string & _category, bool _fetch )
                : m_prefetcher( _prefetcher )
                , m_category( _category )
                , m_fetch( _fetch )
            {
            }

        public:
            void visit( ResourceReference * _resource ) override
            {
                (void)_resource;
            }

            void visitImageDefault( ResourceImageDefault * _resource ) override
            {
                this->image_( _resource->getFilePath(), _resource->getCodecType() );
            }

            void visitImageMultiplyRGBAndAlpha( ResourceImageMultiplyRGBAndAlpha * _resource ) override
            {
                this->image_( _resource->getFileAlphaPath(), _resource->getCodecAlphaType() );
                this->image_( _resource->getFileRGBPath(), _resource->getCodecRGBType() );
            }

            void visitSound( ResourceSound * _resource ) override
            {
                if( m_fetch == true )
                {
                    m_prefetcher->prefetchSoundDecoder( m_category, _resource->getFilePath(), _resource->getCodecType() );
                }
                else
                {
                    m_prefetcher->unfetchSoundDecoder( m_category, _resource->getFilePath(), _resource->getCodecType() );
                }
            }

        protected:
            void image_( const tessel::const_string & _path, const tessel::const_string & _codec )
            {
                if( m_fetch == true )
                {
                    m_prefetcher->prefetchImageDecoder( m_category, _path, _codec );
                }
                else
                {
                    m_prefetcher->unfetchImageDecoder( m_category, _path, _codec );
                }
            }

        protected:
            PrefetcherServiceInterface * m_prefetcher;
            tessel::const_string m_category;
            bool m_fetch;
        };

        void s_fetchGroup( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _category, const tessel::const_string & _group, bool _fetch )
        {
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );
            PrefetcherServiceInterface * prefetcher = Helper::getService<PrefetcherServiceInterface>( _serviceProvider );

            if( resourceService == nullptr || prefetcher == nullptr )
            {
                return;
            }

            PrefetchResourceVisitor visitor( prefetcher, _category, _fetch );
            resourceService->visitGroupResources( _category, _group, &visitor );
        }
    }

    void NodeScriptMethod::s_prefetchResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_fetchGroup( m_serviceProvider, _category, _group, true );
    }

    void NodeScriptMethod::s_unfetchResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_fetchGroup( m_serviceProvider, _category, _group, false );
    }

    bool NodeScriptMethod::s_existFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        return fileService != nullptr && fileService->existFile( _fileGroup, _path, nullptr );
    }

    bool NodeScriptMethod::s_loadResourcePak( const tessel::const_string & _fileGroup, const tessel::const_string & _name, const tessel::const_string & _type, const tessel::const_string & _path, const tessel::const_string & _description )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService == nullptr || fileService->hasFileGroup( _fileGroup, nullptr ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Tavik.loadResourcePak invalid found file group %s", _fileGroup.c_str());

            return false;
        }

        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        if( gameService == nullptr )
        {
            return false;
        }

        ResourcePackDesc desc;
        desc.Name = _name;
        desc.Type = _type;
        desc.Path = _path;
        desc.Description = _description;
        desc.Dev = false;
        desc.PreLoad = true;

        return gameService->loadResourcePak( desc );
    }

    bool NodeScriptMethod::s_parseXml( const tessel::const_string & _fileGroup, const tessel::const_string & _path, PyObject * _handler )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream = fileService != nullptr ? fileService->openInputFile( _fileGroup, _path, false ) : nullptr;

        if( stream == nullptr )
        {
            return false;
        }

        std::uint32_t size = stream->size();

        std::vector<char> text( static_cast<std::size_t>(size) + 1, '\0' );

        if( size != 0 && stream->read( text.data(), size ) != size )
        {
            return false;
        }

        ScriptXmlContext context{m_serviceProvider, _handler};

        Py_INCREF( _handler );
        parseXmlText( context, text.data() );
        Py_DECREF( _handler );

        return true;
    }
}
