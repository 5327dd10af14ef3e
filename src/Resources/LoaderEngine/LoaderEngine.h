/*
 * Declares the loader service that fills a Ledgrin::Metadata record from a file in a pack. It also
 * acts as the records' MetadataContext, answering string-index lookups through getConstString. The
 * protected steps go from an input stream (openBin_, importBin_) to a raw payload with its byte
 * size (loadBinary_, parseBinary_).
 */
#pragma once

#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/File/ArchivatorInterface.h"
#include "Interface/File/InputStreamInterface.h"

#include "Resources/Ledgrin/MetadataContext.h"
#include "Resources/Ledgrin/MetadataStrings.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    class LoaderEngine
        : public ServiceBase<LoaderServiceInterface>
        , public Ledgrin::MetadataContext
    {
    public:
        LoaderEngine();
        ~LoaderEngine() override;

    public:
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        bool initialize( const tessel::const_string & _protocol ) override;

    public:
        // Existence comes back in _exist, apart from the result, so a caller can tell a file that
        // is not there from one that failed to read.
        bool load( const tessel::const_string & _pak, const tessel::const_string & _path, Ledgrin::Metadata * _metadata, bool & _exist ) override;

    public:
        // Index-to-string lookup for the loaded records; the bool tells whether _value was filled.
        bool getConstString( std::uint32_t _index, tessel::const_string & _value ) const override;

    protected:
        bool openBin_( const tessel::const_string & _pak, const tessel::const_string & _path, InputStreamInterfacePtr & _stream, bool & _exist );
        bool importBin_( const InputStreamInterfacePtr & _stream, Ledgrin::Metadata * _metadata );
        bool loadBinary_( const void * _payload, std::size_t _size, Ledgrin::Metadata * _metadata );
        bool parseBinary_( const void * _payload, std::size_t _size, Ledgrin::Metadata * _metadata );

    protected:
        ArchivatorInterfacePtr m_archivator;
        tessel::const_string m_protocol;

        // The string table of the block being read; the records keep it after the load.
        tessel::intrusive_ptr<Ledgrin::MetadataStrings> m_strings;
    };
}
