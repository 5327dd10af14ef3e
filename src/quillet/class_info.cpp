#include "quillet/class_info.h"
#include "quillet/quillet_exception.h"

#include <cstring>

namespace quillet
{
    namespace
    {
        struct class_info_desc
        {
            std::uint32_t id;
            const char * name;
        };

        // Slot 0 is never handed out, so every id has a slot in the tables it indexes.
        class_info_desc s_classInfos[class_info_count] = {};
        std::uint32_t s_classInfoCounter = 0;
    }

    const char * type_info_name( const std::type_info & _info )
    {
        const char * name = _info.name();

        if( name[0] == '*' )
        {
            ++name;
        }

        return name;
    }

    std::uint32_t class_info_id( const std::type_info & _info )
    {
        const char * name = type_info_name( _info );

        for( std::uint32_t index = 1; index != class_info_count; ++index )
        {
            const class_info_desc & desc = s_classInfos[index];

            if( desc.id != 0 && std::strcmp( desc.name, name ) == 0 )
            {
                return desc.id;
            }
        }

        for( std::uint32_t index = 1; index != class_info_count; ++index )
        {
            class_info_desc & desc = s_classInfos[index];

            if( desc.id == 0 )
            {
                desc.id = ++s_classInfoCounter;
                desc.name = name;

                return desc.id;
            }
        }

        throw_exception( "invalid create new type info" );
    }

    const char * class_info_name( std::uint32_t _id )
    {
        for( std::uint32_t index = 1; index != class_info_count; ++index )
        {
            const class_info_desc & desc = s_classInfos[index];

            if( desc.id != 0 && desc.id == _id )
            {
                return desc.name;
            }
        }

        throw_exception( "invalid get class info %d", (int)_id );
    }

    bool initialize_class_info()
    {
        // The ids already handed out stay cached in the callers' statics, so their entries are
        // kept: a restarted library must still name them, and ids must never run past the tables.
        return true;
    }
}
