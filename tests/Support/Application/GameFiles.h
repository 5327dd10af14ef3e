#pragma once

#include <string>

namespace DovalineTest
{
    // Files of the smallest game, which the games made by tests start from.
    namespace GameFiles
    {
        // resources.ini of one folder pak, Base, read from its description pak.bin.
        inline constexpr char resourcesIni[] =
            "[GAME_RESOURCES]\n"
            "ResourcePack = Base\n"
            "[Base]\n"
            "Name = Base\n"
            "Type = dir\n"
            "Path = Base/\n"
            "Description = pak.bin\n";

        // A personality that registers the default arrow and says yes to the start-up
        // questions, followed by _more, whose functions replace those of the same name.
        inline std::string personality( const std::string & _more = std::string() )
        {
            return
                "import Tavik\n"
                "\n"
                "class DefaultArrow(Tavik.Arrow):\n"
                "    pass\n"
                "\n"
                "Tavik.addArrowPrototypeFinder('Default', lambda prototype: DefaultArrow)\n"
                "\n"
                "def onPreparation(debug):\n"
                "    return True\n"
                "\n"
                "def onInitialize(params, platform, master):\n"
                "    return True\n"
                "\n" + _more;
        }
    }
}
