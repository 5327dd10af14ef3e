#pragma once

#include "Interface/Log/LoggerInterface.h"

#include <cstdint>

namespace Tavik
{
    // The threshold and flag mask every logger keeps, with the acceptance rule of the log
    // service: refused above the threshold; a message without flags always passes the flag test.
    class LoggerBase
        : public LoggerInterface
    {
    public:
        LoggerBase()
            : m_verboseLevel( LM_INFO )
            , m_verboseFlag( 0xFFFFFFFFu )
        {
        }

    public:
        void setVerboseLevel( EMessageLevel _level ) override
        {
            m_verboseLevel = _level;
        }

        void setVerboseFlag( std::uint32_t _flag ) override
        {
            m_verboseFlag = _flag;
        }

        bool validMessage( EMessageLevel _level, std::uint32_t _flag ) const override
        {
            if( m_verboseLevel < _level )
            {
                return false;
            }

            if( _flag == 0 )
            {
                return true;
            }

            return (_flag & m_verboseFlag) != 0;
        }

    protected:
        ~LoggerBase() = default;

    protected:
        EMessageLevel m_verboseLevel;
        std::uint32_t m_verboseFlag;
    };
}
