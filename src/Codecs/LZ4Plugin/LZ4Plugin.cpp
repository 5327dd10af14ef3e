#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Codecs/ArchivatorLZ4/ArchivatorLZ4.h"

#include "Interface/ArchiveServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include "Foundation/Factory/FactorableUnique.h"

namespace Tavik
{
    bool initPluginLZ4( PluginInterface ** _plugin )
    {
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new LZ4Plugin();

        return true;
    }

    LZ4Plugin::LZ4Plugin()
        : m_serviceProvider( nullptr )
    {
    }

    bool LZ4Plugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        ArchivatorInterfacePtr archivator = new FactorableUnique<ArchivatorLZ4>();
        archivator->setServiceProvider( m_serviceProvider );

        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->registerArchivator( Helper::stringizeString( m_serviceProvider, "lz4", 3 ), archivator );

        return true;
    }

    void LZ4Plugin::finalize()
    {
        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->unregisterArchivator( Helper::stringizeString( m_serviceProvider, "lz4", 3 ) );
    }

    void LZ4Plugin::destroy()
    {
        delete this;
    }
}
