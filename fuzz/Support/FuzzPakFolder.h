#pragma once

#include "Support/FuzzServices.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Tavik
{
    // A pak of the programs that read from paks, on the tests' provider: "Pak" mounted over a folder of its
    // own in the temporary folder, with the file, cache and archive services and the lz4
    // archivator. Made once per program; the folder goes with it.
    struct FuzzPakFolder
    {
        ServiceProviderInterface * provider;
        PluginInterface * lz4 = nullptr;
        std::filesystem::path folder;
        tessel::const_string pak;

        explicit FuzzPakFolder( const char * _prefix )
            : provider( TestServices::get().provider() )
        {
            folder = std::filesystem::temp_directory_path() / (_prefix + std::to_string( std::random_device()() ));
            std::filesystem::create_directories( folder );

            TestServices::get().threadService();

            FileServiceInterface * fileService = TestServices::get().add<FileServiceInterface>( &serviceCreateFileService );
            fileService->initialize();

            FactoryPtr folderGroups = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
            fileService->registerFileGroupFactory( this->cs( "dir" ), folderGroups );

            pak = this->cs( "Pak" );
            fileService->mountFileSystem( pak, this->cs( (folder.string() + "/").c_str() ), this->cs( "dir" ) );

            TestServices::get().cacheService();
            TestServices::get().add<ArchiveServiceInterface>( &serviceCreateArchiveService );

            initPluginLZ4( &lz4 );
            lz4->initialize( provider );
        }

        ~FuzzPakFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all( folder, ignored );
        }

        FuzzPakFolder( const FuzzPakFolder & ) = delete;
        FuzzPakFolder & operator = ( const FuzzPakFolder & ) = delete;

        tessel::const_string cs( const char * _text ) const
        {
            return Helper::stringizeString( provider, _text, (std::size_t)-1 );
        }

        // Replaces the file _name of the pak with _bytes.
        void put( const char * _name, const std::string & _bytes ) const
        {
            std::ofstream file( folder / _name, std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
        }
    };
}
