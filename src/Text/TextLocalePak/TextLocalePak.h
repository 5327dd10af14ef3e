#pragma once

#include "Text/TextFile/TextFile.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstddef>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    // The bytes of one texts file, kept for as long as the text service holds the texts that
    // point into them, with a NUL byte behind the last one.
    class TextLocalePak
        : public FactorablePtr
        , protected TextFileMemory
    {
    public:
        TextLocalePak();
        ~TextLocalePak() override;

    public:
        // Reads the whole file of the pak; false, after a log line, when it cannot be opened or
        // read in full.
        bool initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _locale, const tessel::const_string & _pak, const tessel::const_string & _path );

    public:
        // The file's bytes, then a NUL.
        char * getMemory();

        // The file's size.
        std::size_t getSize() const;

        const tessel::const_string & getLocale() const
        {
            return m_locale;
        }

    protected:
        char * allocate( std::uint32_t _size ) override;

    protected:
        typedef std::vector<char, tessel::stl_allocator<char>> TVectorBuffer;

        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_locale;
        TVectorBuffer m_buffer;
    };

    typedef tessel::intrusive_ptr<TextLocalePak> TextLocalePakPtr;
}
