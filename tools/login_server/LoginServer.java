package com.embervale.tools;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A small game server for trying the login on one machine. It listens on the loopback address
 * only and answers each login request (command 0) with a login response (command 1) carrying
 * the client id it assigns: a new id for 0, the same id otherwise. Every other packet is read
 * and ignored. Run: java tools/login_server/LoginServer.java [PORT] (default 7000).
 */
public final class LoginServer implements AutoCloseable {
    public static final int HEAD_LENGTH = 12;
    public static final int HEAD_MARK = 0x529E;
    public static final int CMD_LOGIN_REQUEST = 0;
    public static final int CMD_LOGIN_RESPONSE = 1;
    private static final int MAX_BODY_LENGTH = 64 * 1024;

    private final ServerSocket listener;
    private final AtomicInteger nextId;
    private final List<Integer> requestedIds = new ArrayList<>();

    /** Listens on 127.0.0.1:{@code port} (0 picks a free port); new ids start at {@code firstId}. */
    public LoginServer(int port, int firstId) throws IOException {
        listener = new ServerSocket(port, 16, InetAddress.getLoopbackAddress());
        nextId = new AtomicInteger(firstId);
        Thread acceptor = new Thread(this::acceptLoop, "login-server-accept");
        acceptor.setDaemon(true);
        acceptor.start();
    }

    public int port() {
        return listener.getLocalPort();
    }

    /** The client ids of the login requests received so far, in order. */
    public synchronized List<Integer> requestedIds() {
        return new ArrayList<>(requestedIds);
    }

    @Override
    public void close() throws IOException {
        listener.close();
    }

    private void acceptLoop() {
        while (!listener.isClosed()) {
            try {
                Socket client = listener.accept();
                Thread session = new Thread(() -> serve(client), "login-server-session");
                session.setDaemon(true);
                session.start();
            } catch (IOException e) {
                return;
            }
        }
    }

    private void serve(Socket client) {
        try (Socket socket = client;
                DataInputStream in = new DataInputStream(socket.getInputStream())) {
            OutputStream out = socket.getOutputStream();
            while (true) {
                byte[] head = new byte[HEAD_LENGTH];
                in.readFully(head);
                long bodyLength = readUnsigned32(head, 8);
                if (bodyLength > MAX_BODY_LENGTH) {
                    System.err.println("LoginServer: body of " + bodyLength + " bytes, closing");
                    return;
                }
                byte[] body = new byte[(int) bodyLength];
                in.readFully(body);
                int command = ((head[4] & 0xFF) << 8) | (head[5] & 0xFF);
                if (command == CMD_LOGIN_REQUEST && body.length >= 4) {
                    out.write(loginResponse(assign((int) readUnsigned32(body, 0))));
                    out.flush();
                }
            }
        } catch (IOException e) {
            // The client went away; its session ends here.
        }
    }

    private synchronized int assign(int requested) {
        requestedIds.add(requested);
        int id = requested != 0 ? requested : nextId.getAndIncrement();
        System.err.println("LoginServer: login of id " + requested + " -> " + id);
        return id;
    }

    static byte[] loginResponse(int id) {
        byte[] packet = new byte[HEAD_LENGTH + 4];
        packet[0] = (byte) (HEAD_MARK >> 8);
        packet[1] = (byte) HEAD_MARK;
        packet[3] = 1;
        packet[5] = CMD_LOGIN_RESPONSE;
        packet[11] = 4;
        writeSigned32(packet, HEAD_LENGTH, id);
        return packet;
    }

    private static long readUnsigned32(byte[] bytes, int offset) {
        return ((bytes[offset] & 0xFFL) << 24) | ((bytes[offset + 1] & 0xFFL) << 16)
                | ((bytes[offset + 2] & 0xFFL) << 8) | (bytes[offset + 3] & 0xFFL);
    }

    private static void writeSigned32(byte[] bytes, int offset, int value) {
        bytes[offset] = (byte) (value >>> 24);
        bytes[offset + 1] = (byte) (value >>> 16);
        bytes[offset + 2] = (byte) (value >>> 8);
        bytes[offset + 3] = (byte) value;
    }

    public static void main(String[] args) throws Exception {
        int port = args.length > 0 ? Integer.parseInt(args[0]) : 7000;
        LoginServer server = new LoginServer(port, 10001);
        System.err.println("LoginServer: listening on 127.0.0.1:" + server.port());
        Thread.currentThread().join();
    }
}
