import { Component, Suspense, lazy, useState, type ComponentProps, type ComponentType, type ErrorInfo, type ReactNode } from 'react';
import { ErrorState } from './ErrorState';
import { PageSpinner } from './PageSpinner';
import { failureText } from './failureText';

// Set when a page module failed to load and the document was reloaded for it; while it is present
// a further failure is shown instead of reloading again. Cleared once a page module has loaded, so
// a build whose modules keep failing can never reload in a loop.
export const CHUNK_RELOAD_KEY = 'chunk_reload_v1';

// The document reload, kept replaceable so that tests can observe it.
export const documentReload = {
  run(): void {
    window.location.reload();
  },
};

function readFlag(): string | null {
  try {
    return window.sessionStorage.getItem(CHUNK_RELOAD_KEY);
  } catch {
    return null;
  }
}

function writeFlag(value: string | null): boolean {
  try {
    if (value === null) window.sessionStorage.removeItem(CHUNK_RELOAD_KEY);
    else window.sessionStorage.setItem(CHUNK_RELOAD_KEY, value);
    return true;
  } catch {
    return false;
  }
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- any page's props: ComponentType<unknown> would refuse them
type AnyComponent = ComponentType<any>;
type PageModule<C extends AnyComponent> = { default: C };

function loadWithOneReload<C extends AnyComponent>(loader: () => Promise<PageModule<C>>): Promise<PageModule<C>> {
  return loader().then(
    (module) => {
      writeFlag(null);
      return module;
    },
    (error: unknown) => {
      // Without a usable session storage a reload could repeat forever: show the failure instead.
      if (readFlag() === null && writeFlag(String(Date.now()))) {
        documentReload.run();
        return new Promise<PageModule<C>>(() => undefined);
      }
      throw error;
    },
  );
}

interface BoundaryProps {
  onRetry: () => void;
  children: ReactNode;
}

class PageErrorBoundary extends Component<BoundaryProps, { error: unknown; failed: boolean }> {
  state = { error: null as unknown, failed: false };

  static getDerivedStateFromError(error: unknown) {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Page failed', error, info.componentStack);
  }

  private retry = () => {
    this.props.onRetry();
    this.setState({ error: null, failed: false });
  };

  render() {
    if (this.state.failed) {
      return <ErrorState title="Não foi possível abrir esta página." detail={failureText(this.state.error, String(this.state.error))} onRetry={this.retry} />;
    }
    return this.props.children;
  }
}

// A page component whose module is requested on first render, with a spinner while it loads and
// an error panel (with a retry) when it cannot be loaded or fails while rendering.
export function lazyPage<C extends AnyComponent>(loader: () => Promise<PageModule<C>>): ComponentType<ComponentProps<C>> {
  let current: AnyComponent = lazy(() => loadWithOneReload(loader));

  function LazyPage(props: ComponentProps<C>) {
    const [Page, setPage] = useState<AnyComponent>(() => current);
    const retry = () => {
      current = lazy(() => loadWithOneReload(loader));
      setPage(() => current);
    };
    return (
      <PageErrorBoundary onRetry={retry}>
        <Suspense fallback={<PageSpinner />}>
          <Page {...props} />
        </Suspense>
      </PageErrorBoundary>
    );
  }
  return LazyPage;
}
