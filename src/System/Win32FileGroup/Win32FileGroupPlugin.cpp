/*
 * Makes the "dir" file-group type known to the file service while the plug-in is active.
 * Initialization registers a factory of Win32FileGroupDirectory objects under the stringized "dir"
 * key, and finalization removes it under the same key.
 */
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"
#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

PLUGIN_FACTORY( Win32FileGroup, Tavik::Win32FileGroupPlugin )

namespace Tavik
{
    bool Win32FileGroupPlugin::_initialize()
    {
        // The file service holds the factory; the plug-in keeps nothing of it.
        FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();

        // The key must match the one in _finalize, or the factory stays registered after the
        // plug-in is finalized.
        Helper::getService<FileServiceInterface>( m_serviceProvider )->registerFileGroupFactory( Helper::stringizeString( m_serviceProvider, "dir" ), factory );

        return true;
    }

    void Win32FileGroupPlugin::_finalize()
    {
        // This stringizes "dir" again rather than keeping the key from initialization.
        Helper::getService<FileServiceInterface>( m_serviceProvider )->unregisterFileGroupFactory( Helper::stringizeString( m_serviceProvider, "dir" ) );
    }
}
