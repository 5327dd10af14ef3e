/*
 * On initialize, creates one lz4 archivator and registers it with the archive service under the
 * name "lz4". On finalize, removes that name again, so lookups by that name can find it only
 * between the two calls.
 */
#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Codecs/ArchivatorLZ4/ArchivatorLZ4.h"

#include "Interface/File/ArchiveServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

PLUGIN_FACTORY( LZ4, Tavik::LZ4Plugin )

namespace Tavik
{
    bool LZ4Plugin::_initialize()
    {
        ArchivatorInterfacePtr archivator = new FactorableUnique<ArchivatorLZ4>();
        archivator->setServiceProvider( m_serviceProvider );

        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->registerArchivator( Helper::stringizeString( m_serviceProvider, "lz4" ), archivator );

        return true;
    }

    void LZ4Plugin::_finalize()
    {
        Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->unregisterArchivator( Helper::stringizeString( m_serviceProvider, "lz4" ) );
    }
}
