#pragma once

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Foundation/tessel/const_string.h"

#include <string>
#include <vector>

namespace Tavik
{
    // The resource side of the movie tests, added once to the program's one provider: the memory
    // pak "Pak", the file, archive and loader services of the resource tests, "DataService" with
    // the frame pack reader "aekMovie", "CodecService", and "ResourceService" with the engine's
    // resource types. "PrototypeService" and "Consts" must be registered before the first call.
    class MovieResources
    {
    public:
        static ResourceServiceInterface * service();

        // The frame pack written by the writer tool from the layers and lists of a <FramePack>
        // description, put in the pak under _path.
        static void putFramePack( const std::string & _path, const std::string & _framePackXml );

        // Any file in the pak.
        static void putFile( const std::string & _path, const std::string & _bytes );

        // The data block written by the writer tool from _resourcesXml (the children of a
        // <DataBlock>), loaded from the pak.
        static bool loadBlock( const std::string & _resourcesXml );

        // The resource, without a reference, cast to the type the test knows it has.
        template<class T>
        static T * find( const char * _name )
        {
            return dynamic_cast<T *>(service()->getResourceReference( cs( _name ) ));
        }

        static tessel::const_string cs( const char * _text );

        // Forgets every resource and removes the files the test put.
        static void reset();

    public:
        // A <ResourceMovie> of 40 ms frames lasting _duration, whose frame pack is _pack.
        static std::string movie( const char * _name, const char * _pack, float _duration, const std::string & _layers, const std::string & _attributes = "" );

        // A <MovieLayer2D> record whose source is its name; _more adds attributes.
        static std::string layer( const char * _name, const char * _type, std::uint32_t _index, float _in, float _out, const std::string & _more = "" );
        static std::string sourced( const char * _name, const char * _type, const char * _source, std::uint32_t _index, float _in, float _out, const std::string & _more = "" );
    };
}
