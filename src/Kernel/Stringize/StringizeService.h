#pragma once

#include "Interface/Kernel/StringizeServiceInterface.h"

#include "Foundation/tessel/const_string_holder_local.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/Stringize/ConstStringHolderStringExternal.h"
#include "Kernel/Stringize/ConstStringHolderStringSTL.h"
#include "Kernel/Stringize/ConstStringHolderStringSize.h"
#include "Kernel/Stringize/StringSizeBuffer.h"

namespace Tavik
{
    // Texts up to 255 bytes are copied into pooled buffers of five sizes, longer ones into their
    // own block of the pooled allocator, and external texts are referenced in place. The pools
    // outlive the service for as long as const strings use their objects.
    class StringizeService
        : public ServiceBase<StringizeServiceInterface>
    {
    public:
        StringizeService();
        ~StringizeService() override;

    public:
        bool stringize( const char * _text, std::size_t _length, bool _external, tessel::const_string & _cstr ) override;
        void stringizeLocal( const char * _text, std::size_t _length, tessel::const_string & _cstr, tessel::const_string_holder_local & _holder ) override;

    private:
        tessel::const_string_holder * makeSize_( const char * _text, std::size_t _length );
        tessel::const_string_holder * makeSTL_( const char * _text, std::size_t _length );
        tessel::const_string_holder * makeExternal_( const char * _text, std::size_t _length );

        template<class Buffer, std::uint32_t N>
        char * takeBuffer_( FactoryPoolStore<Buffer, N> & _pool, ConstStringHolderStringSize * _holder );

    private:
        // Made in this order, let go in the reverse.
        FactoryPoolStore<StringSizeBuffer<256>, 128> m_poolBuffer256;
        FactoryPoolStore<StringSizeBuffer<128>, 128> m_poolBuffer128;
        FactoryPoolStore<StringSizeBuffer<64>, 128> m_poolBuffer64;
        FactoryPoolStore<StringSizeBuffer<32>, 128> m_poolBuffer32;
        FactoryPoolStore<StringSizeBuffer<16>, 128> m_poolBuffer16;
        FactoryPoolStore<ConstStringHolderStringSize, 512> m_poolHolderSize;
        FactoryPoolStore<ConstStringHolderStringSTL, 32> m_poolHolderSTL;
        FactoryPoolStore<ConstStringHolderStringExternal, 128> m_poolHolderExternal;
    };
}
