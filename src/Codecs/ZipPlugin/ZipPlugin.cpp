/*
 * Registers zip support with the engine's services on start and removes it on finish: a factory of
 * FileGroupZip objects goes to the file service and one ArchivatorZip goes to the archive service,
 * both under the name "zip".
 */
#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Codecs/ArchivatorZip/ArchivatorZip.h"
#include "Codecs/FileGroupZip/FileGroupZip.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

PLUGIN_FACTORY( Zip, Tavik::ZipPlugin )

namespace Tavik
{
    bool ZipPlugin::_initialize()
    {
        // FactorableUnique makes the factory end by plain delete once its last reference goes;
        // FactoryDefault makes each file group with new.
        FactoryPtr factory = new FactorableUnique<FactoryDefault<FileGroupZip>>();

        Helper::getService<FileServiceInterface>( m_serviceProvider )->registerFileGroupFactory( Helper::stringizeString( m_serviceProvider, "zip" ), factory );

        ArchivatorInterfacePtr archivator = new FactorableUnique<ArchivatorZip>();
        // The archivator gets its provider before the archive service holds it.
        archivator->setServiceProvider( m_serviceProvider );

        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->registerArchivator( Helper::stringizeString( m_serviceProvider, "zip" ), archivator );

        return true;
    }

    void ZipPlugin::_finalize()
    {
        Helper::getService<FileServiceInterface>( m_serviceProvider )->unregisterFileGroupFactory( Helper::stringizeString( m_serviceProvider, "zip" ) );
        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->unregisterArchivator( Helper::stringizeString( m_serviceProvider, "zip" ) );
    }
}
