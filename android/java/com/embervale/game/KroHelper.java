package com.embervale.game;

/**
 * The game's helper on the Java side: server traffic and opening web pages. The native side
 * calls the static methods; packets from the server and the activity's pause are handed to the
 * native side on the rendering thread.
 */
public final class KroHelper {
    /** Opens a web page for the player. */
    public interface UrlOpener {
        void open(String url);
    }

    private static volatile KroHelper current;

    private final GameRenderer renderer;
    private final ServerTransport transport;
    private final UrlOpener urlOpener;

    static {
        NativeLibrary.load();
    }

    public KroHelper(GameRenderer renderer, ServerTransport transport, UrlOpener urlOpener) {
        this.renderer = renderer;
        this.transport = transport;
        this.urlOpener = urlOpener;
    }

    /** A helper talking to the server named in the settings. */
    public static KroHelper withConfiguredServer(GameRenderer renderer, UrlOpener urlOpener) {
        return new KroHelper(renderer, TcpServerTransport.fromSettings(), urlOpener);
    }

    /** Makes this the helper the native side reaches, and tells the native side. */
    public void ready() {
        current = this;
        transport.start(this::deliver);
        kroHelperReady(this);
    }

    /** The activity paused: the game saves on its rendering thread. */
    public void onActivityPause() {
        renderer.queueEvent(KroHelper::gameActivityOnPause);
    }

    public void close() {
        transport.close();
        if (current == this) {
            current = null;
        }
    }

    private void deliver(byte[] head, byte[] body) {
        renderer.queueEvent(() -> {
            if (!recevedDataFromServer(head, 0, body)) {
                System.err.println("KroHelper: the game refused a packet of command "
                        + PacketHead.command(head));
            }
        });
    }

    /** Called by the native side: one packet for the server. */
    public static void sendRequestToServer(byte[] head, byte[] body) {
        KroHelper helper = current;
        if (helper == null) {
            System.err.println("KroHelper.sendRequestToServer: no helper ready, packet dropped");
            return;
        }
        helper.transport.send(head, body);
    }

    /** Called by the native side: open a web page. */
    public static void openUrl(String url) {
        KroHelper helper = current;
        if (helper == null || helper.urlOpener == null) {
            System.err.println("KroHelper.openUrl: no browser, not opened: " + url);
            return;
        }
        helper.urlOpener.open(url);
    }

    public static native void kroHelperReady(KroHelper helper);

    public static native void gameActivityOnPause();

    public static native boolean recevedDataFromServer(byte[] head, int unused, byte[] body);
}
