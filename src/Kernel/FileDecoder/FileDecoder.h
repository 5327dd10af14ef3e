#pragma once

#include "Interface/Codec/DecoderInterface.h"
#include "Interface/File/InputStreamInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <functional>

namespace Tavik
{
    class ServiceProviderInterface;

    // A file read through a decoder: the group and path it lies at, the decoder type that reads it,
    // and what the caller says when a step fails. Each message is the caller's own text, in which
    // "{name}" stands for the caller's name of what it reads (a resource's name, an owner and a
    // name) and "{group}", "{path}" and "{codec}" for the file's; a null message says nothing.
    struct FileDecoderRequest
    {
        FileDecoderRequest() = default;

        FileDecoderRequest( const tessel::const_string & _group, const tessel::const_string & _path, const tessel::const_string & _codec, const char * _name = "" )
            : group( _group )
            , path( _path )
            , codec( _codec )
            , name( _name )
        {
        }

        tessel::const_string group;
        tessel::const_string path;
        tessel::const_string codec;
        bool streaming = false;
        const char * name = "";

        // The file does not open.
        const char * noFile = nullptr;
        // There is no decoder of the type, or it is not of the kind the caller reads.
        const char * noDecoder = nullptr;
        // The caller's own set-up of the decoder failed.
        const char * noSetup = nullptr;
        // The decoder could not read the file's header.
        const char * notPrepared = nullptr;
    };

    namespace Helper
    {
        // Logs _message as an error, with the request's values in place of their names.
        void logFileDecoderMessage( ServiceProviderInterface * _serviceProvider, const char * _message, const FileDecoderRequest & _request );

        // Opens the request's file and makes a decoder of its type; false, after the message of the
        // step that failed, when either fails.
        bool openFileAndDecoder( ServiceProviderInterface * _serviceProvider, const FileDecoderRequest & _request, InputStreamInterfacePtr & _stream, DecoderInterfacePtr & _decoder );

        // What resources and services do to read a file's header: open the file, make a decoder of
        // its type that is a T, let _setup set it up, and prepare it on the file. The decoder, ready
        // to decode, or null after the message of the step that failed.
        template<class T>
        tessel::intrusive_ptr<T> openFileDecoder( ServiceProviderInterface * _serviceProvider, const FileDecoderRequest & _request, const std::function<bool( T * )> & _setup = nullptr )
        {
            InputStreamInterfacePtr stream;
            DecoderInterfacePtr decoder;

            if( Helper::openFileAndDecoder( _serviceProvider, _request, stream, decoder ) == false )
            {
                return nullptr;
            }

            tessel::intrusive_ptr<T> typed( dynamic_cast<T *>(decoder.get()) );

            if( typed == nullptr )
            {
                Helper::logFileDecoderMessage( _serviceProvider, _request.noDecoder, _request );

                return nullptr;
            }

            if( _setup != nullptr && _setup( typed.get() ) == false )
            {
                Helper::logFileDecoderMessage( _serviceProvider, _request.noSetup, _request );

                return nullptr;
            }

            if( typed->prepareData( stream ) == false )
            {
                Helper::logFileDecoderMessage( _serviceProvider, _request.notPrepared, _request );

                return nullptr;
            }

            return typed;
        }
    }
}
