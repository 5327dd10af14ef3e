#pragma once

#include <cstdint>
#include <typeinfo>

namespace quillet
{
    // Ids 1 to 511 index the type-cast registry and the class scope table.
    constexpr std::uint32_t class_info_count = 512;

    std::uint32_t class_info_id( const std::type_info & _info );
    const char * class_info_name( std::uint32_t _id );
    bool initialize_class_info();

    // The type-information name as messages show it: one leading '*' skipped.
    const char * type_info_name( const std::type_info & _info );

    template<class T>
    inline std::uint32_t class_info()
    {
        static std::uint32_t id = 0;

        if( id == 0 )
        {
            id = class_info_id( typeid(T) );
        }

        return id;
    }

    template<class T>
    inline const char * type_name()
    {
        return type_info_name( typeid(T) );
    }
}
