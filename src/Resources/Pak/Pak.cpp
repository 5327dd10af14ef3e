/*
 * Holds one resource pack's settings and content lists, and brings the pack in over two phases.
 * setup stores the names and paths. load mounts the pack's folder as a file group under its name,
 * reads its description into a Vellum::Meta_Pak and copies the script, font, resource and text
 * paths into member vectors. apply then feeds those lists to the resource and text services. The
 * add methods append to the same lists, so paths added before apply are applied with the rest.
 * Every service comes through the stored provider; a missing one counts as failure, except the
 * script service.
 */
#include "Resources/Pak/Pak.h"

#include "Resources/Vellum/Meta_Pak.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace
    {
        // Writes _value only when it differs from the field; the field always ends equal to
        // _value.
        void s_assign( tessel::const_string & _field, const tessel::const_string & _value )
        {
            if( _field == _value )
            {
                return;
            }

            _field = _value;
        }
    }

    Pak::Pak()
        : m_serviceProvider( nullptr )
        , m_preload( false )
    {
    }

    Pak::~Pak()
    {
    }

    // Only stores values and mounts nothing; it must come before load, apply and the loaders,
    // which all reach services through m_serviceProvider.
    void Pak::setup( ServiceProviderInterface * _serviceProvider
        , const tessel::const_string & _name
        , const tessel::const_string & _type
        , const tessel::const_string & _locale
        , const tessel::const_string & _platform
        , const tessel::const_string & _descriptionPath
        , const tessel::const_string & _path
        , bool _preload )
    {
        m_serviceProvider = _serviceProvider;

        s_assign( m_name, _name );
        s_assign( m_type, _type );
        s_assign( m_locale, _locale );
        s_assign( m_platform, _platform );
        s_assign( m_descriptionPath, _descriptionPath );
        s_assign( m_path, _path );

        m_preload = _preload;
    }

    // Mounts m_path under the pack's name with m_type as the file system kind; a missing file
    // service is logged the same way as a failed mount.
    bool Pak::mountFileGroup()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService == nullptr || fileService->mountFileSystem( m_name, m_path, m_type ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourcePak::load failed to mount pak '%s' path '%s'"
                , m_name.c_str()
                , m_path.c_str()
                );

            return false;
        }

        return true;
    }

    bool Pak::load()
    {
        // A pack with an empty path is not mounted, and loading goes on to its description.
        if( m_path.size() != 0 && this->mountFileGroup() == false )
        {
            return false;
        }

        // Without a description the lists stay as they are, so only the add methods fill them, and
        // load still succeeds.
        if( m_descriptionPath.size() == 0 )
        {
            return true;
        }

        LoaderServiceInterface * loaderService = Helper::getService<LoaderServiceInterface>( m_serviceProvider );

        Vellum::Meta_Pak pak;

        bool exist = false;

        // A description that cannot be read, or a missing loader service, fails the whole load
        // before any list is touched.
        if( loaderService == nullptr || loaderService->load( m_name, m_descriptionPath, &pak, exist ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourcePak::load Invalid resource file '%s:%s' '%s'"
                , m_path.c_str()
                , m_name.c_str()
                , m_descriptionPath.c_str()
                );

            return false;
        }

        // Only a capacity hint for the resource paths; it does not limit their number.
        m_resourcesDesc.reserve( 32 );

        for( const Vellum::Meta_Pak::Meta_Scripts & meta : pak.get_Includes_Scripts() )
        {
            ScriptModulePack pack;
            pack.path = meta.get_Path();

            // A script entry without a module or initializer keeps the ScriptModulePack defaults
            // for those fields.
            if( meta.has_Module() == true )
            {
                pack.module = meta.get_Module();
            }

            if( meta.has_Initializer() == true )
            {
                pack.initializer = meta.get_Initializer();
            }

            m_scriptsPackages.push_back( pack );
        }

        for( const Vellum::Meta_Pak::Meta_Fonts & meta : pak.get_Includes_Fonts() )
        {
            m_pathFonts.push_back( meta.get_Path() );
        }

        // Resources come in groups, each listing Resource entries; they are flattened in
        // description order into one list.
        for( const Vellum::Meta_Pak::Meta_Resources & meta : pak.get_Includes_Resources() )
        {
            for( const Vellum::Meta_Pak::Meta_Resources::Meta_Resource & resource : meta.get_Includes_Resource() )
            {
                m_resourcesDesc.push_back( resource.get_Path() );
            }
        }

        for( const Vellum::Meta_Pak::Meta_Texts & meta : pak.get_Includes_Texts() )
        {
            for( const Vellum::Meta_Pak::Meta_Texts::Meta_Text & text : meta.get_Includes_Text() )
            {
                m_pathTexts.push_back( text.get_Path() );
            }
        }

        // The script service is optional: without it the module paths are not registered, yet load
        // still returns true.
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService != nullptr )
        {
            scriptService->addModulePath( m_name, m_scriptsPackages );
        }

        return true;
    }

    // Resources come first, then fonts, then texts, and the first failure stops the rest. Those
    // already loaded stay loaded. A missing resource service fails only when there is at least one
    // resource path; with an empty list, apply goes straight on to the fonts.
    bool Pak::apply()
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        for( const tessel::const_string & path : m_resourcesDesc )
        {
            if( resourceService == nullptr || resourceService->loadResource( m_name, path ) == false )
            {
                return false;
            }
        }

        for( const tessel::const_string & path : m_pathFonts )
        {
            if( this->loadFont( path ) == false )
            {
                return false;
            }
        }

        for( const tessel::const_string & path : m_pathTexts )
        {
            if( this->loadText( path ) == false )
            {
                return false;
            }
        }

        return true;
    }

    // Passes the pack's locale and name along with the path, so the text service knows which
    // locale and pack the texts belong to.
    bool Pak::loadText( const tessel::const_string & _path )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        return textService != nullptr && textService->loadResource( m_locale, m_name, _path ) == true;
    }

    // Same as loadText, but hands the path to the font loader.
    bool Pak::loadFont( const tessel::const_string & _path )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        return textService != nullptr && textService->loadFonts( m_locale, m_name, _path ) == true;
    }

    void Pak::addResource( const tessel::const_string & _path )
    {
        m_resourcesDesc.push_back( _path );
    }

    void Pak::addText( const tessel::const_string & _path )
    {
        m_pathTexts.push_back( _path );
    }

    void Pak::addFont( const tessel::const_string & _path )
    {
        m_pathFonts.push_back( _path );
    }
}
