/*
 * Runs a tiny HTTP server on a background thread. The constructor binds a loopback socket to port
 * 0, reads back the port the system chose, and starts serve_. serve_ polls the listener every 50
 * ms, accepts one client, answers it on the same thread and closes it. answer_ reads up to the end
 * of the headers, counts the request, takes the path from the request line and sends a fixed
 * response. The destructor sets the stop flag, which every loop checks, then joins the thread and
 * closes the listener.
 */
#include "Support/System/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace DovalineTest
{
    // The body /file serves; its size sets that response's Content-Length.
    const std::string LoopbackHttpServer::fileBody = "asset bytes: 0123456789abcdef\n";

    namespace
    {
        // Loops because send may take only part of the text. It gives up silently on an error or a
        // closed peer, and MSG_NOSIGNAL stops a departed peer from raising SIGPIPE.
        void sendAll( int _socket, const std::string & _text )
        {
            std::size_t sent = 0;

            while( sent != _text.size() )
            {
                ssize_t count = ::send( _socket, _text.data() + sent, _text.size() - sent, MSG_NOSIGNAL );

                if( count <= 0 )
                {
                    return;
                }

                sent += static_cast<std::size_t>(count);
            }
        }
    }

    LoopbackHttpServer::LoopbackHttpServer()
        : m_listener( -1 )
        , m_port( 0 )
        , m_stop( false )
        , m_requests( 0 )
    {
        m_listener = ::socket( AF_INET, SOCK_STREAM, 0 );

        sockaddr_in address;
        std::memset( &address, 0, sizeof( address ) );
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
        // Port 0 lets the system pick a free port; getsockname reads it back into address.
        address.sin_port = 0;

        socklen_t length = sizeof( address );

        // Any failure aborts. The socket is checked first, so bind is never tried on -1. The
        // listen backlog is 8.
        if( m_listener < 0
            || ::bind( m_listener, reinterpret_cast<sockaddr *>(&address), sizeof( address ) ) != 0
            || ::listen( m_listener, 8 ) != 0
            || ::getsockname( m_listener, reinterpret_cast<sockaddr *>(&address), &length ) != 0 )
        {
            std::abort();
        }

        m_port = ntohs( address.sin_port );

        // The thread starts last, after m_port is set, so url() works as soon as the constructor
        // returns.
        m_thread = std::thread( [this] { this->serve_(); } );
    }

    LoopbackHttpServer::~LoopbackHttpServer()
    {
        // The flag is set before join, because serve_ only leaves its loop after it sees the flag,
        // within one 50 ms poll. The listener is closed only once the thread has stopped using it.
        m_stop = true;
        m_thread.join();
        ::close( m_listener );
    }

    std::string LoopbackHttpServer::url( const char * _path ) const
    {
        return "http://127.0.0.1:" + std::to_string( m_port ) + _path;
    }

    void LoopbackHttpServer::serve_()
    {
        while( m_stop.load() == false )
        {
            pollfd listen = {m_listener, POLLIN, 0};

            // A timeout or error simply loops back, so the stop flag is rechecked about every 50
            // ms.
            if( ::poll( &listen, 1, 50 ) <= 0 )
            {
                continue;
            }

            int client = ::accept( m_listener, nullptr, nullptr );

            if( client < 0 )
            {
                continue;
            }

            // Answered inline, so the next accept waits until this client is done.
            this->answer_( client );

            ::close( client );
        }
    }

    void LoopbackHttpServer::answer_( int _client )
    {
        std::string request;
        char buffer[1024];

        // The request line and headers, within 100 polls.
        for( int i = 0; i != 100 && request.find( "\r\n\r\n" ) == std::string::npos && m_stop.load() == false; ++i )
        {
            pollfd wait = {_client, POLLIN, 0};

            // Up to 100 polls of 50 ms each, which bounds an idle wait to about five seconds.
            if( ::poll( &wait, 1, 50 ) <= 0 )
            {
                continue;
            }

            ssize_t count = ::recv( _client, buffer, sizeof( buffer ), 0 );

            if( count <= 0 )
            {
                // A peer that closes or fails before the headers arrive gets no response and is
                // not counted.
                return;
            }

            request.append( buffer, static_cast<std::size_t>(count) );
        }

        // Counted even when the headers did not complete within the polls.
        ++m_requests;

        // For example, "GET /file HTTP/1.0" gives begin 4 and next space at 9, so the path is
        // "/file". With no space at all, npos + 1 wraps to 0.
        std::size_t begin = request.find( ' ' ) + 1;
        std::string path = request.substr( begin, request.find( ' ', begin ) - begin );

        // The header promises 1000 bytes but only 10 follow, so the client sees a truncated body.
        const std::string cut = "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789";

        if( path == "/file" )
        {
            sendAll( _client, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string( fileBody.size() ) + "\r\n\r\n" + fileBody );
        }
        else if( path == "/moved" )
        {
            sendAll( _client, "HTTP/1.0 302 Found\r\nLocation: /file\r\nContent-Length: 0\r\n\r\n" );
        }
        else if( path == "/to-disk" )
        {
            sendAll( _client, "HTTP/1.0 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n" );
        }
        else if( path == "/early" )
        {
            sendAll( _client, cut );
        }
        else if( path == "/stall" )
        {
            sendAll( _client, cut );

            // Until the client hangs up or the server stops.
            while( m_stop.load() == false )
            {
                pollfd wait = {_client, POLLIN, 0};

                // Once the socket is readable, a recv of zero or less means the client hung up;
                // any data it did send is discarded.
                if( ::poll( &wait, 1, 50 ) > 0 && ::recv( _client, buffer, sizeof( buffer ), 0 ) <= 0 )
                {
                    return;
                }
            }
        }
        else
        {
            // Every path not listed above, /missing included, gets this 404.
            const std::string page = "<html>not here</html>";
            sendAll( _client, "HTTP/1.0 404 Not Found\r\nContent-Length: " + std::to_string( page.size() ) + "\r\n\r\n" + page );
        }
    }
}
