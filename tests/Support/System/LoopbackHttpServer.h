#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace DovalineTest
{
    // A small HTTP/1.0 server on 127.0.0.1 at a free port, one connection at a time:
    //   /file        200 with fileBody
    //   /missing     404 with an error page
    //   /moved       302 to /file
    //   /to-disk     302 to a file:// URL
    //   /early       promises 1000 bytes, sends 10 and closes
    //   /stall       promises 1000 bytes, sends 10 and waits until the client goes or stop
    // Every wait is bounded by polls of 50 ms that look at the stop flag.
    class LoopbackHttpServer
    {
    public:
        LoopbackHttpServer();
        ~LoopbackHttpServer();

    public:
        std::string url( const char * _path ) const;

        // Requests answered so far.
        std::uint32_t requests() const { return m_requests.load(); }

    public:
        static const std::string fileBody;

    private:
        void serve_();
        void answer_( int _client );

    private:
        int m_listener;
        std::uint16_t m_port;
        std::atomic<bool> m_stop;
        std::atomic<std::uint32_t> m_requests;
        std::thread m_thread;
    };
}
