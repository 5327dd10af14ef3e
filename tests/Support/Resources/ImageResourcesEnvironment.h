#pragma once

#include "Support/TestLogger.h"

#include "Resources/ResourceManager/ResourceManager.h"

#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace DovalineTest
{
    // What the image, animation and cursor resources need, on top of ResourcesEnvironment: the
    // recording render services (RenderTestEnvironment), a "CodecService" with the image codecs,
    // a "ConfigService", a folder mounted as the "dir" group "Folder", this program's one
    // "ResourceService" with the image and cursor types registered. Made on first use.
    class ImageResourcesEnvironment
    {
    public:
        static Tavik::ServiceProviderInterface * provider();
        static Tavik::TestLogger & logger();
        static tessel::const_string cs( const char * _text );

        static Tavik::ResourceManager * resources();
        static Tavik::ConfigServiceInterface * config();

        // Destroys every resource and buries released textures, so a test starts with none.
        static void reset();

        // Files of a pak, by path.
        typedef std::map<std::string, std::string> TFiles;

        // The files written into the folder of "Folder"; the group's name.
        static tessel::const_string putFolder( const TFiles & _files );
        // The files packed into a zip pak mounted under a name of its own, returned.
        static tessel::const_string mountZip( const TFiles & _files );
        static const std::filesystem::path & folder();

        // A data block from its XML description, as the metadata writer compiles it; a
        // description it refuses fails the test.
        static std::string dataBlock( const std::string & _xml );

        enum PakKind
        {
            PK_FOLDER,
            PK_ZIP,
        };

        // Puts the files and the data block of the description (as "data.bin") into a pak of
        // that kind and loads the block into the resource service; the pak's name.
        static tessel::const_string load( PakKind _kind, TFiles _files, const std::string & _xml );

        // A PNG file of that size with 3 (RGB) or 4 (RGBA) channels.
        static std::string png( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels );
    };

    // The fixture of the suites over these services, on ::testing::Test or a TestWithParam:
    // every test starts and ends with no resource.
    template<class Base = ::testing::Test>
    class ImageResourcesFixture
        : public Base
    {
    protected:
        void SetUp() override
        {
            ImageResourcesEnvironment::reset();
        }

        void TearDown() override
        {
            ImageResourcesEnvironment::reset();
        }

        static Tavik::ResourceManager * resources()
        {
            return ImageResourcesEnvironment::resources();
        }

        static tessel::const_string cs( const char * _text )
        {
            return ImageResourcesEnvironment::cs( _text );
        }

        // The resource of that name as T, neither referenced nor compiled.
        template<class T>
        static T * reference( const char * _name )
        {
            return static_cast<T *>(ImageResourcesEnvironment::resources()->getResourceReference( cs( _name ) ));
        }
    };
}
