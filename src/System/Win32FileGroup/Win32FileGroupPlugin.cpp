#include "System/Win32FileGroup/Win32FileGroupPlugin.h"
#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Interface/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

namespace Tavik
{
    bool initPluginWin32FileGroup( PluginInterface ** _plugin )
    {
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new Win32FileGroupPlugin();

        return true;
    }

    Win32FileGroupPlugin::Win32FileGroupPlugin()
        : m_serviceProvider( nullptr )
    {
    }

    bool Win32FileGroupPlugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        // The file service holds the factory; the plug-in keeps nothing of it.
        FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();

        Helper::getService<FileServiceInterface>( m_serviceProvider )->registerFileGroupFactory( Helper::stringizeString( m_serviceProvider, "dir", 3 ), factory );

        return true;
    }

    void Win32FileGroupPlugin::finalize()
    {
        Helper::getService<FileServiceInterface>( m_serviceProvider )->unregisterFileGroupFactory( Helper::stringizeString( m_serviceProvider, "dir", 3 ) );
    }

    void Win32FileGroupPlugin::destroy()
    {
        delete this;
    }
}
