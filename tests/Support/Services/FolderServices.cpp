/*
 * Provides a file service over two fresh temporary folders, plus a codec service, in the shared
 * render test provider. The constructor makes a unique folder with "pak" and "other" inside, then
 * brings up the file service and the folder group plugin. It mounts each folder under its own name
 * and starts the codec service. If any step fails, the program aborts. The destructor takes
 * everything down in reverse and deletes the folder tree.
 */
#include "Support/Services/FolderServices.h"

#include "Support/Services/RenderTestEnvironment.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace Tavik
{
    FolderServices::FolderServices( const char * _prefix )
    {
        RenderTestEnvironment & env = RenderTestEnvironment::get();
        ServiceProviderInterface * provider = env.provider();

        std::string pattern = std::string( "/tmp/" ) + _prefix + "-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX with unique characters and creates the folder, so
        // two FolderServices with the same prefix get different folders.
        m_folder = ::mkdtemp( pattern.data() );
        std::filesystem::create_directories( m_folder / "pak" );
        std::filesystem::create_directories( m_folder / "other" );

        // The plugin is initialized before the mounts because the mounts use the "dir" group it
        // provides. Each mount root ends in "/", for example "/tmp/<prefix>-ab12Cd/pak/".
        bool successful = serviceCreateFileService( &m_fileService )
            && provider->registerService( "FileService", m_fileService )
            && m_fileService->initialize()
            && initPluginWin32FileGroup( &m_folderPlugin )
            && m_folderPlugin->initialize( provider )
            && m_fileService->mountFileSystem( env.name( "pak" ), env.name( (m_folder / "pak").string().append( "/" ).c_str() ), env.name( "dir" ) )
            && m_fileService->mountFileSystem( env.name( "other" ), env.name( (m_folder / "other").string().append( "/" ).c_str() ), env.name( "dir" ) )
            && serviceCreateCodecService( &m_codecService )
            && provider->registerService( "CodecService", m_codecService )
            && m_codecService->initialize();

        if( successful == false )
        {
            std::abort();
        }
    }

    FolderServices::~FolderServices()
    {
        RenderTestEnvironment & env = RenderTestEnvironment::get();
        ServiceProviderInterface * provider = env.provider();

        // The codec service goes first. Both groups are unmounted before the plugin that serves
        // them is finalized, and the file service goes last.
        m_codecService->finalize();
        provider->unregisterService( "CodecService" );
        serviceDestroyCodecService( m_codecService );

        m_fileService->unmountFileGroup( env.name( "pak" ) );
        m_fileService->unmountFileGroup( env.name( "other" ) );
        m_folderPlugin->finalize();
        m_folderPlugin->destroy();
        m_fileService->finalize();
        provider->unregisterService( "FileService" );
        serviceDestroyFileService( m_fileService );

        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all( m_folder, ignored );
    }
}
