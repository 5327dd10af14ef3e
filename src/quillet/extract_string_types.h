#pragma once

#include "quillet/type_cast.h"

#include "Foundation/String.h"

#include <string>

namespace quillet
{
    namespace helper
    {
        // Narrow strings are UTF-8: a str, or bytes as they stand.
        class extract_stl_string_type
            : public type_cast_result<std::string>
        {
        public:
            PyObject * wrap( const std::string & _value ) override;
            bool apply( PyObject * _object, std::string & _value ) override;
        };

        class extract_tessel_stl_string_type
            : public type_cast_result<Tavik::String>
        {
        public:
            PyObject * wrap( const Tavik::String & _value ) override;
            bool apply( PyObject * _object, Tavik::String & _value ) override;
        };

        // Wide strings are a str; the engine's WString holds it as UTF-16, std::wstring as UTF-32.
        class extract_stl_wstring_type
            : public type_cast_result<std::wstring>
        {
        public:
            PyObject * wrap( const std::wstring & _value ) override;
            bool apply( PyObject * _object, std::wstring & _value ) override;
        };

        class extract_tessel_stl_wstring_type
            : public type_cast_result<Tavik::WString>
        {
        public:
            PyObject * wrap( const Tavik::WString & _value ) override;
            bool apply( PyObject * _object, Tavik::WString & _value ) override;
        };
    }
}
