#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Codecs/ArchivatorZip/ArchivatorZip.h"
#include "Codecs/FileGroupZip/FileGroupZip.h"

#include "Interface/ArchiveServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"
#include "Interface/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

namespace Tavik
{
    bool initPluginZip( PluginInterface ** _plugin )
    {
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new ZipPlugin();

        return true;
    }

    ZipPlugin::ZipPlugin()
        : m_serviceProvider( nullptr )
    {
    }

    bool ZipPlugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        FactoryPtr factory = new FactorableUnique<FactoryDefault<FileGroupZip>>();

        Helper::getService<FileServiceInterface>( m_serviceProvider )->registerFileGroupFactory( Helper::stringizeString( m_serviceProvider, "zip", 3 ), factory );

        ArchivatorInterfacePtr archivator = new FactorableUnique<ArchivatorZip>();
        archivator->setServiceProvider( m_serviceProvider );

        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->registerArchivator( Helper::stringizeString( m_serviceProvider, "zip", 3 ), archivator );

        return true;
    }

    void ZipPlugin::finalize()
    {
        Helper::getService<FileServiceInterface>( m_serviceProvider )->unregisterFileGroupFactory( Helper::stringizeString( m_serviceProvider, "zip", 3 ) );
        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->unregisterArchivator( Helper::stringizeString( m_serviceProvider, "zip", 3 ) );
    }

    void ZipPlugin::destroy()
    {
        delete this;
    }
}
