import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { AuthProvider } from '../core/AuthProvider';
import { loadFonts } from '../core/fonts';
import { installNativeHooks, isFocusWindow } from '../core/native';
import { NativeErrorToast } from '../core/NativeErrorToast';
import { takeRestartNotice } from '../core/restartNotice';
import { App } from './App';
import { failureText } from '../core/failureText';

export const START_FAILED_TEXT = 'Não foi possível iniciar o app: ';

// The start of the page in either window. The focus widget's window gets its page alone: no native
// hooks, no session restore, no event stream there.
//
// Both renders are flushed at once: the first frame then already holds the page, instead of an
// empty frame drawn before React's scheduled task gets to run.
export async function bootstrap(root: HTMLElement | null = document.getElementById('root')): Promise<Root | null> {
  try {
    if (!root) throw new Error('O elemento "root" não existe.');
    await loadFonts();
    if (isFocusWindow()) {
      const { default: FocusWidgetPage } = await import('../game/FocusWidgetPage');
      const widget = createRoot(root);
      flushSync(() =>
        widget.render(
          <StrictMode>
            <FocusWidgetPage />
          </StrictMode>,
        ),
      );
      return widget;
    }
    // Read once, before the render: the query is taken off the address.
    const restartNotice = takeRestartNotice();
    await installNativeHooks();
    const app = createRoot(root);
    flushSync(() =>
      app.render(
        <StrictMode>
          <NativeErrorToast initial={restartNotice} />
          <AuthProvider>
            <App />
          </AuthProvider>
        </StrictMode>,
      ),
    );
    return app;
  } catch (error) {
    if (root) {
      root.textContent = START_FAILED_TEXT + failureText(error, String(error));
      root.setAttribute('role', 'alert');
    }
    return null;
  }
}
