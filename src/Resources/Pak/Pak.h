#pragma once

#include "Interface/Script/ScriptServiceInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    // One resource pack of the game: a folder or zip mounted as the file group of its name,
    // whose description lists its scripts, fonts, data blocks and texts.
    class Pak
        : public FactorablePtr
    {
    public:
        Pak();
        ~Pak() override;

    public:
        void setup( ServiceProviderInterface * _serviceProvider
            , const tessel::const_string & _name
            , const tessel::const_string & _type
            , const tessel::const_string & _locale
            , const tessel::const_string & _platform
            , const tessel::const_string & _descriptionPath
            , const tessel::const_string & _path
            , bool _preload );

    public:
        const tessel::const_string & getName() const noexcept { return m_name; }
        const tessel::const_string & getLocale() const noexcept { return m_locale; }
        const tessel::const_string & getPlatform() const noexcept { return m_platform; }
        const tessel::const_string & getPath() const noexcept { return m_path; }
        bool isPreload() const noexcept { return m_preload; }

    public:
        // Mounts the pack (when it has a path) and reads its description (when it has one).
        bool load();

        // Registers the data blocks, then the fonts, then the texts; stops at the first failure.
        bool apply();

    public:
        bool mountFileGroup();

        bool loadText( const tessel::const_string & _path );
        bool loadFont( const tessel::const_string & _path );

        void addResource( const tessel::const_string & _path );
        void addText( const tessel::const_string & _path );
        void addFont( const tessel::const_string & _path );

    public:
        const std::vector<tessel::const_string> & getResourcePaths() const noexcept { return m_resourcesDesc; }
        const TVectorScriptModulePack & getScripts() const noexcept { return m_scriptsPackages; }
        const std::vector<tessel::const_string> & getFontPaths() const noexcept { return m_pathFonts; }
        const std::vector<tessel::const_string> & getTextPaths() const noexcept { return m_pathTexts; }

    protected:
        ServiceProviderInterface * m_serviceProvider;

        std::vector<tessel::const_string> m_resourcesDesc;

        tessel::const_string m_name;
        tessel::const_string m_type;
        tessel::const_string m_locale;
        tessel::const_string m_platform;
        tessel::const_string m_descriptionPath;
        tessel::const_string m_path;

        TVectorScriptModulePack m_scriptsPackages;
        std::vector<tessel::const_string> m_pathFonts;
        std::vector<tessel::const_string> m_pathTexts;

        bool m_preload;
    };

    typedef tessel::intrusive_ptr<Pak> PakPtr;
}
