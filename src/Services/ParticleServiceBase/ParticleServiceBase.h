#pragma once

#include "Interface/File/FileServiceInterface.h"
#include "Interface/File/InputStreamInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // What the two particle services share: the frame's particle budget, and opening an effect
    // file before a particle system sees it.
    template<class I>
    class ParticleServiceBase
        : public ServiceBase<I>
    {
    public:
        // Past the budget nothing is left; the count never wraps round to a large budget.
        std::uint32_t renderParticlesCount( std::uint32_t _count ) override
        {
            return _count < m_availableParticles ? m_availableParticles - _count : 0;
        }

        std::uint32_t getMaxParticlesCount() const override
        {
            return m_maxParticles;
        }

        void update() override
        {
            m_availableParticles = m_maxParticles;
        }

        void setMaxParticlesCount( std::uint32_t _count )
        {
            m_maxParticles = _count;
        }

    protected:
        // Null after the message when the file cannot be opened.
        InputStreamInterfacePtr openFile_( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) const
        {
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( this->m_serviceProvider );

            InputStreamInterfacePtr stream = fileService != nullptr ? fileService->openInputFile( _fileGroup, _path, false ) : nullptr;

            if( stream == nullptr )
            {
                LOGGER_ERROR( this->m_serviceProvider )("ParticleEngine %s can't open file %s"
                    , _fileGroup.c_str()
                    , _path.c_str()
                    );
            }

            return stream;
        }

    protected:
        std::uint32_t m_maxParticles = 2000;
        std::uint32_t m_availableParticles = 0;
    };
}
