/*
 * Builds the movie tests' resource services once, on the first call that reaches s_services(), and
 * turns XML descriptions into files for them. Services adds the codec and data services, registers
 * the "aekMovie" frame pack dataflow, and finds or adds the resource service. putFramePack() and
 * loadBlock() compile XML into bytes and store them in the pak through putFile(), which records
 * each path. loadBlock() then loads its block, and reset() finalizes the service and removes every
 * recorded file.
 */
#include "Support/Nodes/MovieResources.h"

#include "Support/Resources/ResourcesEnvironment.h"

#include "Support/TestServices.h"

#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace Tavik
{
    namespace
    {
        // Holds the resource service every block is loaded into and the paths put since the last
        // reset().
        struct Services
        {
            ResourceServiceInterface * resources = nullptr;
            std::set<std::string> files;

            Services()
            {
                ServiceProviderInterface * provider = DovalineTest::ResourcesEnvironment::provider();
                TestServices & services = TestServices::get();

                services.add<CodecServiceInterface>( &serviceCreateCodecService )->initialize();

                DataServiceInterface * dataService = services.add<DataServiceInterface>( &serviceCreateDataService );
                dataService->initialize();
                // Registered under "aekMovie", the codec name movie() writes into
                // KeyFramesPackCodec, so the frame packs those resources name are read by
                // DataflowAEK.
                dataService->registerDataflow( MovieResources::cs( "aekMovie" ), DataflowFactory<DataflowAEK>( provider ).createDataflow() );

                // Nodes find the resource service through the cached lookup, which keeps the
                // first one registered: a program whose other tests made theirs already loads
                // the movies' blocks into that one.
                resources = Helper::getService<ResourceServiceInterface>( provider );

                if( resources == nullptr )
                {
                    resources = services.add<ResourceServiceInterface>( &serviceCreateResourceService );
                }

                // Initialization runs on a found service as well as on a new one, and any failure
                // here ends the program.
                if( resources->initialize() == false || registerResourcePrototypes( provider ) == false )
                {
                    std::abort();
                }
            }
        };

        // Built on the first call from any function here that needs the services, and never
        // deleted.
        Services & s_services()
        {
            // Lives to the end of the program: cached lookups keep pointing at these services.
            static Services * services = new Services();

            return *services;
        }
    }

    ResourceServiceInterface * MovieResources::service()
    {
        return s_services().resources;
    }

    tessel::const_string MovieResources::cs( const char * _text )
    {
        return DovalineTest::ResourcesEnvironment::cs( _text );
    }

    void MovieResources::putFile( const std::string & _path, const std::string & _bytes )
    {
        // Recorded so reset() can remove it; a path put twice is recorded once.
        s_services().files.insert( _path );

        DovalineTest::ResourcesEnvironment::putFile( _path, _bytes );
    }

    void MovieResources::putFramePack( const std::string & _path, const std::string & _framePackXml )
    {
        std::string file;
        // The description is wrapped in a <FramePack> root before compiling, and the compiled
        // bytes become the file.
        DovalineTest::ResourcesEnvironment::compileDescription( "<FramePack>" + _framePackXml + "</FramePack>", file );

        MovieResources::putFile( _path, file );
    }

    bool MovieResources::loadBlock( const std::string & _resourcesXml )
    {
        // Counts blocks over the whole program, so each block gets a new path: the first call
        // writes "block1.bin", the next "block2.bin", even across reset().
        static int s_blocks = 0;

        const std::string path = "block" + std::to_string( ++s_blocks ) + ".bin";

        std::string file;

        // A description that fails to compile returns false before anything is put in the pak.
        if( DovalineTest::ResourcesEnvironment::compileDescription( "<DataBlock Name=\"Movies\">" + _resourcesXml + "</DataBlock>", file ) == false )
        {
            return false;
        }

        MovieResources::putFile( path, file );

        return service()->loadResource( DovalineTest::ResourcesEnvironment::pak(), cs( path.c_str() ) );
    }

    void MovieResources::reset()
    {
        Services & services = s_services();

        // The service is finalized before the files go, and the set is emptied so a later reset()
        // does not remove them again.
        services.resources->finalize();

        for( const std::string & path : services.files )
        {
            DovalineTest::ResourcesEnvironment::removeFile( path );
        }

        services.files.clear();
    }

    std::string MovieResources::movie( const char * _name, const char * _pack, float _duration, const std::string & _layers, const std::string & _attributes )
    {
        char duration[32];
        // %g drops trailing zeros: 1000 becomes "1000" and 2.5 becomes "2.5".
        std::snprintf( duration, sizeof( duration ), "%g", static_cast<double>(_duration) );

        // _attributes goes inside the opening tag and _layers between the tags, so an empty
        // _attributes leaves the tag ending in " >"; movie("M", "m.aek", 1000, "") gives
        // Duration="1000" KeyFramesPackPath="m.aek".
        return std::string( "<ResourceMovie Name=\"" ) + _name + "\" Type=\"ResourceMovie\" FrameDuration=\"40\" Duration=\"" + duration
            + "\" KeyFramesPackPath=\"" + _pack + "\" KeyFramesPackCodec=\"aekMovie\" " + _attributes + ">" + _layers + "</ResourceMovie>";
    }

    std::string MovieResources::layer( const char * _name, const char * _type, std::uint32_t _index, float _in, float _out, const std::string & _more )
    {
        return MovieResources::sourced( _name, _type, _name, _index, _in, _out, _more );
    }

    std::string MovieResources::sourced( const char * _name, const char * _type, const char * _source, std::uint32_t _index, float _in, float _out, const std::string & _more )
    {
        char times[64];
        std::snprintf( times, sizeof( times ), "In=\"%g\" Out=\"%g\"", static_cast<double>(_in), static_cast<double>(_out) );

        // sourced("A", "Image", "img", 2, 0, 1000) gives <MovieLayer2D Name="A" Source="img"
        // Type="Image" Index="2" In="0" Out="1000" />.
        return std::string( "<MovieLayer2D Name=\"" ) + _name + "\" Source=\"" + _source + "\" Type=\"" + _type + "\" Index=\"" + std::to_string( _index ) + "\" " + times + " " + _more + "/>";
    }
}
