// An INI file from a game's folder, read by IniUtil::loadIni, then asked for its values with
// every getter. The input is: section name, key name (each up to 16 bytes, length first), then
// the file's text.

#include "Kernel/Ini/IniUtil.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Support/FuzzServices.h"

#include <memory>

namespace
{
    using namespace Tavik;

    void s_getAll( const IniUtil::IniStore & _store, const char * _section, const char * _key, ServiceProviderInterface * _provider )
    {
        String text;
        IniUtil::getIniValue( _store, _section, _key, text );
        WString wide;
        IniUtil::getIniValue( _store, _section, _key, wide, _provider );
        tessel::const_string name;
        IniUtil::getIniValue( _store, _section, _key, name, _provider );
        bool flag = false;
        IniUtil::getIniValue( _store, _section, _key, flag );
        int32_t signedValue = 0;
        IniUtil::getIniValue( _store, _section, _key, signedValue );
        uint32_t unsignedValue = 0;
        IniUtil::getIniValue( _store, _section, _key, unsignedValue );
        float real = 0.f;
        IniUtil::getIniValue( _store, _section, _key, real );
        Resolution resolution;
        IniUtil::getIniValue( _store, _section, _key, resolution, _provider );
        ColourValue colour;
        IniUtil::getIniValue( _store, _section, _key, colour, _provider );

        TVectorString texts;
        IniUtil::getIniValues( _store, _section, _key, texts );
        TVectorConstString names;
        IniUtil::getIniValues( _store, _section, _key, names, _provider );
        TVectorWString wides;
        IniUtil::getIniValues( _store, _section, _key, wides, _provider );
        TVectorAspectRatioViewports viewports;
        IniUtil::getIniValues( _store, _section, _key, viewports, _provider );
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    ServiceProviderInterface * provider = fuzzProvider();

    FuzzInput input( _data, _size );
    std::string section = input.text( 16 );
    std::string key = input.text( 16 );
    std::string text = input.rest();

    MemoryInput * memory = new FactorableUnique<MemoryInput>();
    InputStreamInterfacePtr stream( memory );
    if( memory->setMemory( text.data(), static_cast<uint32_t>(text.size()) ) == nullptr && text.empty() == false )
    {
        return 0;
    }

    static std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore() );

    if( IniUtil::loadIni( *store, stream, provider ) == false )
    {
        return 0;
    }

    s_getAll( *store, section.c_str(), key.c_str(), provider );

    // Every setting of the section, through the enumerating getters as well.
    uint32_t count = store->ini.countSettings( section.c_str() );
    for( uint32_t index = 0; index != count; ++index )
    {
        const char * settingKey = nullptr;
        const char * settingValue = nullptr;
        if( store->ini.getSettings( section.c_str(), index, settingKey, settingValue ) == true )
        {
            s_getAll( *store, section.c_str(), settingKey, provider );
        }
    }

    tessel::map<tessel::const_string, WString> settings;
    IniUtil::getIniAllSettings( *store, section.c_str(), settings, provider );

    return 0;
}
