#!/usr/bin/env python3
"""Serves the browser build (build-web/) so that a phone can open and install it.

A service worker, and so the offline start and the install, needs a secure origin: localhost
or HTTPS. With --cert and --key this serves HTTPS (README: a certificate from a local CA).

    python3 web/serve.py                      # http://localhost:8000/ on this machine only
    python3 web/serve.py --bind 0.0.0.0 --port 8443 --cert server.crt --key server.key
"""
import argparse
import functools
import http.server
import ssl


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.json': 'application/json', '.js': 'text/javascript'}

    def end_headers(self):
        # Every start asks whether the files changed; the service worker keeps the copies.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--dir', default='build-web', help='the build folder (default build-web)')
    parser.add_argument('--bind', default='127.0.0.1', help='the address to listen on (0.0.0.0: every network)')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--cert', help="the server's certificate (PEM), for HTTPS")
    parser.add_argument('--key', help="the certificate's private key (PEM)")
    args = parser.parse_args()
    if bool(args.cert) != bool(args.key):
        parser.error('--cert and --key go together')

    server = http.server.ThreadingHTTPServer((args.bind, args.port),
                                             functools.partial(Handler, directory=args.dir))
    scheme = 'http'
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = 'https'
    host = 'localhost' if args.bind in ('127.0.0.1', 'localhost') else args.bind
    print(f'serving {args.dir} at {scheme}://{host}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
