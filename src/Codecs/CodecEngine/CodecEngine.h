/*
 * Declares the codec service: decoder and encoder factories keyed by type name, plus an extension
 * table kept as a sorted vector of CodecExtDesc whose indices point into m_extTypes.
 * registerCodecExt keeps m_codecExts in order and appends to m_extTypes; findCodecType reads both.
 * No method here removes an extension, so m_extTypes only grows and every stored index stays in
 * range.
 */
#pragma once

#include "Interface/Codec/CodecServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/String.h"
#include "Foundation/tessel/keyed_vector.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class CodecEngine
        : public ServiceBase<CodecServiceInterface>
    {
    public:
        CodecEngine();
        ~CodecEngine() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void registerDecoder( const tessel::const_string & _type, const DecoderFactoryInterfacePtr & _factory ) override;
        void unregisterDecoder( const tessel::const_string & _type ) override;

        void registerEncoder( const tessel::const_string & _type, const EncoderFactoryInterfacePtr & _factory ) override;
        void unregisterEncoder( const tessel::const_string & _type ) override;

    public:
        DecoderInterfacePtr createDecoder( const tessel::const_string & _type ) override;
        EncoderInterfacePtr createEncoder( const tessel::const_string & _type ) override;

    public:
        bool registerCodecExt( const String & _ext, const tessel::const_string & _type ) override;
        const tessel::const_string & findCodecType( const tessel::const_string & _path ) const override;

    protected:
        typedef tessel::keyed_vector<tessel::const_string, DecoderFactoryInterfacePtr> TMapDecoders;
        // One factory per decoder type; createDecoder looks types up here.
        TMapDecoders m_decoders;

        typedef tessel::keyed_vector<tessel::const_string, EncoderFactoryInterfacePtr> TMapEncoders;
        // Encoder factories, looked up the same way by createEncoder.
        TMapEncoders m_encoders;

        // Sorted byte-wise by extension, case-sensitively; the index addresses m_extTypes.
        struct CodecExtDesc
        {
            String ext;
            std::uint32_t index;
        };

        typedef std::vector<CodecExtDesc, tessel::stl_allocator<CodecExtDesc>> TVectorCodecExts;
        // Grown only by ordered inserts at the lower bound, yet findCodecType walks it from the
        // front.
        TVectorCodecExts m_codecExts;

        typedef std::vector<tessel::const_string, tessel::stl_allocator<tessel::const_string>> TVectorCodecTypes;
        // The codec type for each registered extension, in registration order; a type registered
        // for two extensions appears twice.
        TVectorCodecTypes m_extTypes;
    };
}
