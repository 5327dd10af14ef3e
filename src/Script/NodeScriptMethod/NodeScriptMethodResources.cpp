/*
 * Script-facing resource methods of NodeScriptMethod: they look resources up by name, take and
 * give back references, run a Python callable or a fixed action over every resource of a category
 * and group, prefetch a group's files, parse XML, search movies for layers, turn movie frame packs
 * and emitter containers into Python dictionaries, create image resources and copy resource files
 * into the user's picture or music folders. Each method fetches the services it needs from
 * m_serviceProvider and returns false, None or nothing when one is absent. Group work goes through
 * s_visitGroup, which wraps a std::function in a ResourceVisitor for visitGroupResources. Every
 * resource obtained through getResource is given back with decrementReference on each path, and
 * results are copied out before that release.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"
#include "Script/ScriptXmlReader/ScriptXmlReader.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Application/GameServiceInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceImage/ResourceImage.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

#include <cstring>
#include <string>
#include <functional>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Finds a resource through hasResource, which fills the pointer; null when the resource
        // service is missing or the name is unknown. None of its callers release what it returns.
        ResourceReference * s_find( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _name )
        {
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );

            ResourceReference * resource = nullptr;

            // The || stops at a missing service, so hasResource is never called on null.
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
            // Visits every resource of a group through one function. The function is moved in and
            // lives only as long as the visitor, which s_visitGroup keeps on its stack for one
            // visitGroupResources call.
            explicit MyResourceVisitor( std::function<void( ResourceReference * )> _function )
                : m_function( std::move( _function ) )
            {
            }

        public:
            // Each resource the service passes to visit goes to the function unchanged.
            void visit( ResourceReference * _resource ) override
            {
                m_function( _resource );
            }

        protected:
            std::function<void( ResourceReference * )> m_function;
        };

        // Does nothing when the resource service is absent. Anything the lambda captures needs to
        // stay valid only until this call returns, because the visitor is destroyed here.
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

        // Calls the callable with one argument, the resource's script embed. The "(O)" format
        // builds a one-element argument tuple. A resource without an embed, or a missing script
        // service, is skipped silently, and the callable's result is not used.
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

    // Takes one reference on a named resource. It returns false with an error when the name is
    // unknown or incrementReference refuses. Each success is expected to be matched by one
    // s_directResourceRelease.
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

    // Gives back one reference taken by s_directResourceCompile. It returns false when the name is
    // unknown or decrementReference refuses.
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

    // Returns the resource's script embed as a new reference, or None when the resource or its
    // embed is missing. The lookup uses getResourceReference, and no reference is given back
    // afterwards.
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

        // The embed stays owned by the resource. This extra reference is the one handed to the
        // caller.
        Py_INCREF( embed );

        return embed;
    }

    // True exactly when s_find resolves the name.
    bool NodeScriptMethod::s_hasResource( const tessel::const_string & _name )
    {
        return s_find( m_serviceProvider, _name ) != nullptr;
    }

    // Delegates to the resource service's own validity check; false without the service.
    bool NodeScriptMethod::s_validResource( const tessel::const_string & _name )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        return resourceService != nullptr && resourceService->validResource( _name );
    }

    // Calls the callable once for each resource of the group. The extra reference keeps the
    // callable alive while the visit runs, even if a callback drops the script's last other
    // reference to it.
    void NodeScriptMethod::s_visitResources( const tessel::const_string & _category, const tessel::const_string & _group, PyObject * _callable )
    {
        ServiceProviderInterface * serviceProvider = m_serviceProvider;

        Py_INCREF( _callable );

        // The lambda copies the provider and the raw callable pointer. Both outlive it because the
        // visit finishes before Py_DECREF.
        s_visitGroup( m_serviceProvider, _category, _group, [serviceProvider, _callable]( ResourceReference * _resource )
        {
            s_callWith( serviceProvider, _callable, _resource );
        } );

        Py_DECREF( _callable );
    }

    // Same as s_visitResources, except that only resources whose isCompile is true reach the
    // callable.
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

    // Takes one reference on every resource of the group. A refused increment is ignored, and
    // nothing is reported.
    void NodeScriptMethod::s_incrementResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_visitGroup( m_serviceProvider, _category, _group, []( ResourceReference * _resource )
        {
            _resource->incrementReference();
        } );
    }

    // Gives back one reference on every resource of the group, ignoring refusals. For example, a
    // count of 2 becomes 1, while a count of 0 is skipped.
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

    // Caches only the resources that are compiled; the others are left untouched.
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

    // Uncaches only compiled resources that are cached, so a resource that is compiled but not
    // cached is left alone.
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
        // Hands the files of the group's images, sounds and frame packs to the prefetcher, or takes them
        // back; other resources are passed over.
        class PrefetchResourceVisitor
            : public ResourceVisitor
        {
        public:
            // With _fetch true every call prefetches, and with false every call unfetches. The
            // group's category is the prefetch category for each file.
            PrefetchResourceVisitor( PrefetcherServiceInterface * _prefetcher, const tessel::const_string & _category, bool _fetch )
                : m_prefetcher( _prefetcher )
                , m_category( _category )
                , m_fetch( _fetch )
            {
            }

        public:
            // Resources of other kinds reach this generic visit and are ignored.
            void visit( ResourceReference * _resource ) override
            {
                (void)_resource;
            }

            void visitImageDefault( ResourceImageDefault * _resource ) override
            {
                this->image_( _resource->getFilePath(), _resource->getCodecType() );
            }

            // Both image files go to the prefetcher, the alpha file first, then the RGB file, each
            // with its own codec.
            void visitImageMultiplyRGBAndAlpha( ResourceImageMultiplyRGBAndAlpha * _resource ) override
            {
                this->image_( _resource->getFileAlphaPath(), _resource->getCodecAlphaType() );
                this->image_( _resource->getFileRGBPath(), _resource->getCodecRGBType() );
            }

            // A sound file goes to the sound decoder prefetch.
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

            // A movie file is prefetched as raw data with its codec type, not through a decoder.
            void visitMovie( ResourceMovie * _resource ) override
            {
                if( m_fetch == true )
                {
                    m_prefetcher->prefetchData( m_category, _resource->getFilePath(), _resource->getCodecType() );
                }
                else
                {
                    m_prefetcher->unfetchData( m_category, _resource->getFilePath(), _resource->getCodecType() );
                }
            }

        protected:
            // Shared by both image visits, this picks prefetch or unfetch from m_fetch.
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

        // Does nothing unless both the resource service and the prefetcher exist. _category serves
        // both as the group's category and as the prefetcher's category.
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

    // The files are handed to the prefetcher. A later s_unfetchResources with the same category
    // and group takes back the same set of files.
    void NodeScriptMethod::s_prefetchResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_fetchGroup( m_serviceProvider, _category, _group, true );
    }

    void NodeScriptMethod::s_unfetchResources( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        s_fetchGroup( m_serviceProvider, _category, _group, false );
    }

    // Reports whether the path exists in the file group; false without a file service.
    bool NodeScriptMethod::s_existFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        return fileService != nullptr && fileService->existFile( _fileGroup, _path, nullptr );
    }

    // Loads a resource pack only after checking that the file group exists. _fileGroup is checked
    // but not stored in the description. The pack is always described as not Dev and with PreLoad
    // set.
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

        // Only these six fields are set; any others keep their defaults.
        ResourcePackDesc desc;
        desc.Name = _name;
        desc.Type = _type;
        desc.Path = _path;
        desc.Description = _description;
        desc.Dev = false;
        desc.PreLoad = true;

        return gameService->loadResourcePak( desc );
    }

    // Reads the whole file into memory and passes it to parseXmlText with the handler. It returns
    // false when the file cannot be opened or is only partly read, and true once parsing has run.
    bool NodeScriptMethod::s_parseXml( const tessel::const_string & _fileGroup, const tessel::const_string & _path, PyObject * _handler )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream = fileService != nullptr ? fileService->openInputFile( _fileGroup, _path, false ) : nullptr;

        if( stream == nullptr )
        {
            return false;
        }

        // The cast to size_t happens before the +1, so a size of 0xFFFFFFFF does not wrap to 0
        // when size_t is wider than 32 bits.
        std::uint32_t size = stream->size();

        // The buffer is one byte longer than the file and filled with zeros, so the text is
        // NUL-terminated. For example, a 10-byte file gives 11 chars with text[10] == '\0', and an
        // empty file gives a single '\0'.
        std::vector<char> text( static_cast<std::size_t>(size) + 1, '\0' );

        // An empty file skips read and is parsed as empty text.
        if( size != 0 && stream->read( text.data(), size ) != size )
        {
            return false;
        }

        ScriptXmlContext context{m_serviceProvider, _handler};

        // Keeps the handler alive for the whole parse, even if it drops its own last reference.
        Py_INCREF( _handler );
        parseXmlText( context, text.data() );
        Py_DECREF( _handler );

        return true;
    }
}

namespace Tavik
{
    namespace
    {
        // Whether the movie, or a movie of one of its "Movie" layers, has a layer of that name
        // and type. _path holds the movies being searched: a movie that includes itself,
        // directly or through others, answers false instead of being searched without end.
        bool s_hasMovieLayer( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _movie, const tessel::const_string & _layer, const tessel::const_string & _type, std::vector<tessel::const_string> & _path )
        {
            // This is the cycle check. For example, when A has a "Movie" layer with source B and B
            // has one with source A, the search of A's child B reaches A with _path = [A, B], so
            // that branch answers false.
            for( const tessel::const_string & searched : _path )
            {
                if( searched == _movie )
                {
                    LOGGER_ERROR( _serviceProvider )("Tavik.hasMovieLayer movie '%s' includes itself"
                        , _movie.c_str()
                        );

                    return false;
                }
            }

            // consts supplies c_Movie, the layer type that marks a nested movie.
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );
            Consts * consts = Helper::getService<Consts>( _serviceProvider );

            // A reference is taken here. It is given back at the end for every resource found,
            // including resources that are not movies.
            ResourceReference * resource = resourceService != nullptr && consts != nullptr ? resourceService->getResource( _movie ) : nullptr;

            if( resource == nullptr )
            {
                return false;
            }

            // A resource of another type leaves found false, but its reference is still released.
            ResourceMovie * movie = dynamic_cast<ResourceMovie *>(resource);

            bool found = false;

            if( movie != nullptr )
            {
                // The movie is pushed before the recursion so that its children see it. The pop
                // after the loop, which also runs after a break, restores the caller's chain.
                _path.push_back( _movie );

                for( const MovieLayer & layer : movie->getLayers() )
                {
                    // Nested-movie layers are only searched into and never matched by name.
                    // Because of the else, a search for the "Movie" type itself cannot succeed.
                    if( layer.type == consts->c_Movie )
                    {
                        if( s_hasMovieLayer( _serviceProvider, layer.source, _layer, _type, _path ) == true )
                        {
                            found = true;

                            break;
                        }
                    }
                    else if( layer.type == _type && layer.name == _layer )
                    {
                        found = true;

                        break;
                    }
                }

                _path.pop_back();
            }

            resource->decrementReference();

            return found;
        }

        // Interns the type name and starts the search with an empty chain of movies.
        bool s_hasMovieLayer( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _movie, const tessel::const_string & _layer, const char * _type )
        {
            std::vector<tessel::const_string> path;

            return s_hasMovieLayer( _serviceProvider, _movie, _layer, Helper::stringizeString( _serviceProvider, _type, std::strlen( _type ) ), path );
        }
    }

    bool NodeScriptMethod::s_hasResourceMovieSlot( const tessel::const_string & _movie, const tessel::const_string & _layer )
    {
        return s_hasMovieLayer( m_serviceProvider, _movie, _layer, "MovieSlot" );
    }

    bool NodeScriptMethod::s_hasResourceMovieSubMovie( const tessel::const_string & _movie, const tessel::const_string & _layer )
    {
        return s_hasMovieLayer( m_serviceProvider, _movie, _layer, "SubMovie" );
    }

    bool NodeScriptMethod::s_hasResourceMovieSocket( const tessel::const_string & _movie, const tessel::const_string & _layer )
    {
        // A socket layer may be image or shape. The shape search runs only when the image search
        // fails.
        return s_hasMovieLayer( m_serviceProvider, _movie, _layer, "MovieSocketImage" ) == true
            || s_hasMovieLayer( m_serviceProvider, _movie, _layer, "MovieSocketShape" ) == true;
    }

    bool NodeScriptMethod::s_hasResourceMovieEvent( const tessel::const_string & _movie, const tessel::const_string & _layer )
    {
        return s_hasMovieLayer( m_serviceProvider, _movie, _layer, "MovieEvent" );
    }

    // Returns the movie's duration, or 0 with an error when the name does not resolve to a movie.
    // The reference is given back on both paths.
    float NodeScriptMethod::s_getMovieDuration( const tessel::const_string & _movie )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( _movie ) : nullptr;
        ResourceMovie * movie = dynamic_cast<ResourceMovie *>(resource);

        if( movie == nullptr )
        {
            if( resource != nullptr )
            {
                resource->decrementReference();
            }

            LOGGER_ERROR( m_serviceProvider )("Tavikon.getMovieDuration invalid movie resource '%s'"
                , _movie.c_str()
                );

            return 0.f;
        }

        float duration = movie->getDuration();

        // movie and resource are the same object, so this releases the reference that getResource
        // took.
        movie->decrementReference();

        return duration;
    }

    namespace
    {
        // The key-frame positions of the "MovieSlot" layers the frame pack holds, under the
        // layers' names. A resource that is not compiled has no frame pack: nothing is added.
        class ResourceMovieVisitorNullLayers
            : public VisitorResourceMovie
        {
        public:
            // _dictionary is borrowed: the visitor adds entries but does not own it.
            // _frameDuration spaces the key frames in time.
            ResourceMovieVisitorNullLayers( PyObject * _dictionary, float _frameDuration )
                : m_dictionary( _dictionary )
                , m_frameDuration( _frameDuration )
            {
            }

        public:
            // Once set, the flag stays true and later layers are skipped. The caller then drops
            // the partly filled dictionary.
            bool failed() const
            {
                return m_failed;
            }

        protected:
            // Only layers whose source equals "MovieSlot" are read; all others return at once.
            void visit( const MovieFramePackInterface * _framePack, const MovieLayer & _layer ) override
            {
                if( m_failed == true || _layer.source != "MovieSlot" )
                {
                    return;
                }

                // A missing frame pack or an index it does not hold adds no entry.
                if( _framePack == nullptr || _framePack->hasLayer( _layer.index ) == false )
                {
                    return;
                }

                PyObject * frames = PyList_New( 0 );
                // If PyList_New fails, the flag set here skips the loop and leaves name null, so
                // the layer is marked as failed.
                m_failed = frames == nullptr;

                const std::uint32_t count = _framePack->getLayer( _layer.index ).count;

                for( std::uint32_t index = 0; m_failed == false && index != count; ++index )
                {
                    MovieLayerFrame frame;

                    // A frame that cannot be read ends the list early. This is not a failure: the
                    // frames already read are kept.
                    if( _framePack->getLayerFrame( _layer.index, index, frame ) == false )
                    {
                        break;
                    }

                    // time = index * frame duration + the layer's in point. For example, a frame
                    // duration of 0.04, an in point of 1.0 and index 3 give 1.12.
                    m_failed = s_appendFrame( frames, frame.position, static_cast<float>(index) * m_frameDuration + _layer.in ) == false;
                }

                PyObject * name = m_failed == false ? quillet::ptr( _layer.name ) : nullptr;

                // PyDict_SetItem does not steal references, so name and frames are released below
                // on both paths. A later layer with the same name replaces the earlier entry.
                if( name == nullptr || PyDict_SetItem( m_dictionary, name, frames ) != 0 )
                {
                    m_failed = true;
                }

                Py_XDECREF( name );
                Py_XDECREF( frames );
            }

        private:
            // Appends {"position": ..., "time": ...} to the list. Each creation runs only if the
            // previous one succeeded, and the && chain stops at the first failed insert.
            static bool s_appendFrame( PyObject * _frames, const mt::vec3f & _position, float _time )
            {
                PyObject * record = PyDict_New();
                PyObject * position = record != nullptr ? quillet::ptr( _position ) : nullptr;
                PyObject * time = position != nullptr ? PyFloat_FromDouble( static_cast<double>(_time) ) : nullptr;

                const bool done = time != nullptr
                    && PyDict_SetItemString( record, "position", position ) == 0
                    && PyDict_SetItemString( record, "time", time ) == 0
                    && PyList_Append( _frames, record ) == 0;

                // The dictionary and the list keep their own references, so the three local ones
                // are dropped whether the append succeeded or not.
                Py_XDECREF( time );
                Py_XDECREF( position );
                Py_XDECREF( record );

                return done;
            }

        private:
            PyObject * m_dictionary;
            float m_frameDuration;
            bool m_failed = false;
        };
    }

    // Returns a new dictionary that maps each slot layer's name to its list of frames. It returns
    // None for a null resource, and nullptr when a Python object cannot be made.
    PyObject * NodeScriptMethod::s_getNullObjectsFromResourceVideo( ResourceMovie * _resource )
    {
        if( _resource == nullptr )
        {
            return quillet::ret_none();
        }

        PyObject * dictionary = PyDict_New();

        if( dictionary == nullptr )
        {
            return nullptr;
        }

        ResourceMovieVisitorNullLayers visitor( dictionary, _resource->getFrameDuration() );

        _resource->visitResourceMovie( &visitor );

        // On failure the partly filled dictionary is freed, and only nullptr reaches the caller.
        if( visitor.failed() == true )
        {
            Py_DECREF( dictionary );

            return nullptr;
        }

        return dictionary;
    }
}

namespace Tavik
{
    // Creates a default image resource under a new name in _category, with an empty group. It
    // returns false when the name is already taken, a service is missing, or the created object is
    // not a ResourceImageDefault.
    bool NodeScriptMethod::s_createImageResource( const tessel::const_string & _name, const tessel::const_string & _category, const tessel::const_string & _path )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        if( resourceService == nullptr || consts == nullptr || resourceService->hasResource( _name, nullptr ) == true )
        {
            return false;
        }

        ResourceImageDefault * image = dynamic_cast<ResourceImageDefault *>(resourceService->createResource( _category, tessel::const_string(), _name, consts->c_ResourceImageDefault ));

        if( image == nullptr )
        {
            return false;
        }

        // The image path is set after creation, and only on the object the cast accepted.
        image->setImagePath( _path );

        return true;
    }

    namespace
    {
        // The emitters' names and the atlases' files of one container, in its order. An atlas
        // file comes from the effect file: it ends at the first zero or at the end of its field.
        class ResourceEmitterContainerVisitor
            : public ParticleEmitterContainerVisitor
        {
        public:
            // Names are kept in visit order as std::string copies, so they remain valid after the
            // resource is released.
            void visitEmitterName( const char * _name ) override
            {
                names.emplace_back( _name );
            }

            // The atlas file field has a fixed size and may lack a terminator, so the scan stops
            // at FILE_SIZE. A field with no zero byte is taken whole.
            void visitAtlas( const ParticleEmitterAtlas & _atlas ) override
            {
                std::size_t length = 0;

                while( length != ParticleEmitterAtlas::FILE_SIZE && _atlas.file[length] != '\0' )
                {
                    ++length;
                }

                files.emplace_back( _atlas.file, length );
            }

        public:
            std::vector<std::string> names;
            std::vector<std::string> files;
        };

        // Builds a list from UTF-8 texts; invalid bytes become replacement characters because of
        // "replace". _wrap receives the new string, or null, and must consume it, returning a new
        // reference or null. On any failure the list is freed and null is returned. No texts give
        // an empty list.
        PyObject * s_stringList( const std::vector<std::string> & _texts, std::function<PyObject *( PyObject * )> _wrap )
        {
            PyObject * list = PyList_New( 0 );

            for( const std::string & text : _texts )
            {
                PyObject * item = list != nullptr ? _wrap( PyUnicode_DecodeUTF8( text.c_str(), static_cast<Py_ssize_t>(text.size()), "replace" ) ) : nullptr;

                if( item == nullptr || PyList_Append( list, item ) != 0 )
                {
                    Py_XDECREF( item );
                    Py_XDECREF( list );

                    return nullptr;
                }

                Py_DECREF( item );
            }

            return list;
        }
    }

    // Returns {"Emitters": [name, ...], "Atlasses": [{"file": f}, ...]}. It returns None when the
    // name is unknown or the resource is not an emitter container, and nullptr when a Python
    // object cannot be built. A container without an inner container gives two empty lists.
    PyObject * NodeScriptMethod::s_visitResourceEmitterContainer( const tessel::const_string & _name )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( _name ) : nullptr;

        if( resource == nullptr )
        {
            return quillet::ret_none();
        }

        ResourceEmitterContainerVisitor visitor;

        ResourceEmitterContainer * container = dynamic_cast<ResourceEmitterContainer *>(resource);

        if( container != nullptr && container->getContainer() != nullptr )
        {
            container->getContainer()->visitContainer( &visitor );
        }

        // The reference is given back before the Python objects are built, because the visitor
        // already holds copies of every string.
        resource->decrementReference();

        if( container == nullptr )
        {
            return quillet::ret_none();
        }

        // Emitter names go into the list as the decoded strings themselves; a null from decoding
        // passes through and fails the list.
        PyObject * emitters = s_stringList( visitor.names, []( PyObject * _text )
        {
            return _text;
        } );

        // Each atlas file is wrapped in a {"file": ...} dictionary. The decoded string is released
        // on every path, as s_stringList requires.
        PyObject * atlasses = s_stringList( visitor.files, []( PyObject * _text ) -> PyObject *
        {
            if( _text == nullptr )
            {
                return nullptr;
            }

            PyObject * record = PyDict_New();

            if( record == nullptr || PyDict_SetItemString( record, "file", _text ) != 0 )
            {
                Py_XDECREF( record );
                Py_DECREF( _text );

                return nullptr;
            }

            Py_DECREF( _text );

            return record;
        } );

        // The result dictionary is made only when both lists exist. PyDict_SetItemString adds its
        // own references, so the lists are released below either way.
        PyObject * result = emitters != nullptr && atlasses != nullptr ? PyDict_New() : nullptr;

        if( result != nullptr && (PyDict_SetItemString( result, "Emitters", emitters ) != 0 || PyDict_SetItemString( result, "Atlasses", atlasses ) != 0) )
        {
            Py_DECREF( result );
            result = nullptr;
        }

        Py_XDECREF( emitters );
        Py_XDECREF( atlasses );

        return result;
    }
}

namespace Tavik
{
    namespace
    {
        // A file name from a script, as a bare name of the folder it goes in; false, with the
        // function's message, for any other.
        bool s_bareFileName( ServiceProviderInterface * _serviceProvider, const char * _function, const char * _name, std::size_t _length, WString & _wname )
        {
            // Converts the UTF-8 name to wide text and accepts it only when isBareFileName
            // approves it. The converted name is left in _wname. Otherwise the name is logged
            // under the calling function's name, and false is returned.
            if( Helper::utf8ToUnicode( _serviceProvider, _name, _length, _wname ) == true && isBareFileName( _wname ) == true )
            {
                return true;
            }

            LOGGER_ERROR( _serviceProvider )("Tavik.%s refused file name '%s': only a name inside the folder is written"
                , _function
                , String( _name, _length ).c_str()
                );

            return false;
        }

        // The bytes of a file resource's file; the reference taken goes back whatever happens.
        bool s_copyUserFile( ServiceProviderInterface * _serviceProvider, const char * _function, const tessel::const_string & _resourceName, const String & _fileName, bool _music )
        {
            // Copies a file resource's bytes into the user's picture folder, or the music folder
            // when _music is true, under the project's name. The steps are: check the target name,
            // take the resource, read its whole file, give the reference back, then write. It
            // returns false at the first step that fails.
            WString file;

            if( s_bareFileName( _serviceProvider, _function, _fileName.c_str(), _fileName.size(), file ) == false )
            {
                return false;
            }

            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );

            ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( _resourceName ) : nullptr;

            if( resource == nullptr )
            {
                return false;
            }

            // Only a ResourceFile has a file path. Any other resource type leaves stream null, so
            // read stays false.
            ResourceFile * resourceFile = dynamic_cast<ResourceFile *>(resource);
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( _serviceProvider );

            // The file is opened in the resource's own category, not in a group chosen by the
            // caller.
            InputStreamInterfacePtr stream = resourceFile != nullptr && fileService != nullptr ? fileService->openInputFile( resource->getCategory(), resourceFile->getFilePath(), false ) : nullptr;

            std::vector<char> data;
            bool read = false;

            if( stream != nullptr )
            {
                data.resize( stream->size() );
                // An empty file counts as read without calling read, and is written as zero bytes.
                read = data.empty() == true || stream->read( data.data(), static_cast<std::uint32_t>(data.size()) ) == data.size();
            }

            // This release runs on every path after getResource succeeded, including a failed
            // cast, a failed open or a short read.
            resource->decrementReference();

            if( read == false )
            {
                return false;
            }

            PlatformInterface * platform = Helper::getService<PlatformInterface>( _serviceProvider );
            ApplicationInterface * application = Helper::getService<ApplicationInterface>( _serviceProvider );

            if( platform == nullptr || application == nullptr )
            {
                return false;
            }

            const WString & project = application->getProjectName();

            // The same bytes go to one of two user folders, chosen by _music.
            return _music == false
                ? platform->createDirectoryUserPicture( project, file, data.data(), data.size() )
                : platform->createDirectoryUserMusic( project, file, data.data(), data.size() );
        }
    }

    // Saves an image resource's texture through the render texture service, using the "pngImage"
    // codec into the c_user group. The name is first checked as a bare file name, and the original
    // _path is what goes to saveImage. Failures are only logged, since there is no return value.
    void NodeScriptMethod::s_writeImageToFile( const tessel::const_string & _resource, const tessel::const_string & _path )
    {
        WString file;

        if( s_bareFileName( m_serviceProvider, "writeImageToFile", _path.c_str(), _path.size(), file ) == false )
        {
            return;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( _resource ) : nullptr;
        ResourceImage * image = dynamic_cast<ResourceImage *>(resource);

        // A name that is not an image gives back any reference it took and logs an error.
        if( image == nullptr )
        {
            if( resource != nullptr )
            {
                resource->decrementReference();
            }

            LOGGER_ERROR( m_serviceProvider )("Error: Image resource not getting '%s'"
                , _resource.c_str()
                );

            return;
        }

        RenderTextureServiceInterface * textures = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // Without a texture, or a needed service, nothing is saved, but the reference below is
        // still given back.
        if( textures != nullptr && consts != nullptr && image->getTexture() != nullptr )
        {
            textures->saveImage( image->getTexture(), consts->c_user, Helper::stringizeString( m_serviceProvider, "pngImage" ), _path );
        }

        // The texture is saved: the image need not stay compiled for it.
        image->decrementReference();
    }

    // Copies into the user's picture folder, and messages name copyUserPicture.
    bool NodeScriptMethod::s_copyUserPicture( const tessel::const_string & _resource, const String & _fileName )
    {
        return s_copyUserFile( m_serviceProvider, "copyUserPicture", _resource, _fileName, false );
    }

    // Copies into the user's music folder, and messages name copyUserMusic.
    bool NodeScriptMethod::s_copyUserMusic( const tessel::const_string & _resource, const String & _fileName )
    {
        return s_copyUserFile( m_serviceProvider, "copyUserMusic", _resource, _fileName, true );
    }
}
