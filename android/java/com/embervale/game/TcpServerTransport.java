package com.embervale.game;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.util.concurrent.LinkedBlockingQueue;

/**
 * The game server over TCP. Each packet is its 12-byte head followed by the body, both ways.
 * A writer thread connects on the first packet and sends; a reader thread hands every received
 * packet to the receiver. A packet that cannot be sent is dropped (the game does not retry); the
 * next one connects again.
 */
public final class TcpServerTransport implements ServerTransport {
    public static final String SERVER_PROPERTY = "embervale.server";
    public static final String DEFAULT_SERVER = "127.0.0.1:7000";
    private static final int CONNECT_TIMEOUT_MS = 5000;
    private static final byte[] STOP = new byte[0];

    private final String host;
    private final int port;
    private final LinkedBlockingQueue<byte[]> outgoing = new LinkedBlockingQueue<>();
    private volatile PacketReceiver receiver;
    private volatile Socket socket;
    private volatile boolean closed;
    private Thread writer;

    public TcpServerTransport(String host, int port) {
        this.host = host;
        this.port = port;
    }

    /** The server named by the "embervale.server" property (HOST:PORT), or 127.0.0.1:7000. */
    public static TcpServerTransport fromSettings() {
        String setting = System.getProperty(SERVER_PROPERTY, DEFAULT_SERVER);
        int colon = setting.lastIndexOf(':');
        int port = -1;
        if (colon > 0) {
            try {
                port = Integer.parseInt(setting.substring(colon + 1));
            } catch (NumberFormatException e) {
                port = -1;
            }
        }
        if (port < 1 || port > 65535) {
            System.err.println("TcpServerTransport: bad server setting '" + setting + "', using "
                    + DEFAULT_SERVER);
            return new TcpServerTransport("127.0.0.1", 7000);
        }
        return new TcpServerTransport(setting.substring(0, colon), port);
    }

    @Override
    public synchronized void start(PacketReceiver packetReceiver) {
        receiver = packetReceiver;
        if (writer == null) {
            writer = new Thread(this::writeLoop, "embervale-server-writer");
            writer.setDaemon(true);
            writer.start();
        }
    }

    @Override
    public void send(byte[] head, byte[] body) {
        long bodyLength = PacketHead.bodyLength(head);
        if (body == null || bodyLength != body.length) {
            System.err.println("TcpServerTransport: refused a packet whose head does not frame it");
            return;
        }
        byte[] framed = new byte[head.length + body.length];
        System.arraycopy(head, 0, framed, 0, head.length);
        System.arraycopy(body, 0, framed, head.length, body.length);
        outgoing.add(framed);
    }

    @Override
    public void close() {
        closed = true;
        outgoing.add(STOP);
        closeSocket();
    }

    private void writeLoop() {
        while (!closed) {
            byte[] packet;
            try {
                packet = outgoing.take();
            } catch (InterruptedException e) {
                return;
            }
            if (packet == STOP) {
                return;
            }
            try {
                OutputStream out = connectedSocket().getOutputStream();
                out.write(packet);
                out.flush();
            } catch (IOException e) {
                System.err.println("TcpServerTransport: send to " + host + ":" + port
                        + " failed, packet dropped: " + e.getMessage());
                closeSocket();
            }
        }
    }

    private Socket connectedSocket() throws IOException {
        Socket current = socket;
        if (current != null && !current.isClosed()) {
            return current;
        }
        Socket fresh = new Socket();
        fresh.connect(new InetSocketAddress(host, port), CONNECT_TIMEOUT_MS);
        socket = fresh;
        Thread reader = new Thread(() -> readLoop(fresh), "embervale-server-reader");
        reader.setDaemon(true);
        reader.start();
        return fresh;
    }

    private void readLoop(Socket from) {
        try (DataInputStream in = new DataInputStream(from.getInputStream())) {
            while (!closed) {
                byte[] head = new byte[PacketHead.LENGTH];
                in.readFully(head);
                long bodyLength = PacketHead.bodyLength(head);
                if (bodyLength > PacketHead.MAX_BODY_LENGTH) {
                    System.err.println("TcpServerTransport: body of " + bodyLength
                            + " bytes refused, closing the connection");
                    break;
                }
                byte[] body = new byte[(int) bodyLength];
                in.readFully(body);
                PacketReceiver target = receiver;
                if (target != null) {
                    target.onPacket(head, body);
                }
            }
        } catch (IOException e) {
            if (!closed) {
                System.err.println("TcpServerTransport: connection ended: " + e.getMessage());
            }
        }
        if (socket == from) {
            closeSocket();
        }
    }

    private void closeSocket() {
        Socket current = socket;
        socket = null;
        if (current != null) {
            try {
                current.close();
            } catch (IOException ignored) {
                // Closing a broken socket has nothing left to report.
            }
        }
    }
}
