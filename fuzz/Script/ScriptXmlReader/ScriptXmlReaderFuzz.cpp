// Any XML text a script hands the reader (parseXml), read tag by tag into a handler's begin,
// attr and end methods. The reader writes into the text and must never read or write past its
// terminating zero, whatever the tags, comments, declarations and attributes look like.

#include "Support/FuzzServices.h"

#include "Script/ScriptXmlReader/ScriptXmlReader.h"

#include "quillet/quillet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
    struct Reader
    {
        PyObject * handler = nullptr;

        Reader()
        {
            if( quillet::initialize( false, false ) == false )
            {
                std::abort();
            }

            PyObject * globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

            PyObject * result = PyRun_String(
                "class Handler:\n"
                "    count = 0\n"
                "    def begin(self, name):\n"
                "        Handler.count += len(name)\n"
                "    def attr(self, attributes):\n"
                "        Handler.count += sum(len(k) + len(v) for k, v in attributes.items())\n"
                "    def end(self):\n"
                "        Handler.count += 1\n"
                "handler = Handler()\n", Py_file_input, globals, globals );

            handler = result != nullptr ? PyDict_GetItemString( globals, "handler" ) : nullptr;

            if( handler == nullptr )
            {
                std::abort();
            }

            Py_DECREF( result );
        }

        // The interpreter's memory goes back before the leak check at exit.
        ~Reader()
        {
            quillet::finalize();
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static Reader reader;

    Tavik::ServiceProviderInterface * provider = Tavik::fuzzProvider();

    // The text as parseXml holds it: its own writable copy, zero-terminated.
    std::vector<char> text( reinterpret_cast<const char *>(_data), reinterpret_cast<const char *>(_data) + _size );
    text.push_back( '\0' );

    Tavik::ScriptXmlContext context{provider, reader.handler};
    Tavik::parseXmlText( context, text.data() );

    PyErr_Clear();

    return 0;
}
