import { AlertTriangle } from 'lucide-react';
import { Component, type ErrorInfo, type ReactNode } from 'react';

interface State {
  error: Error | null;
  componentStack: string | null;
}

/** The window's address without its fragment: the root of the interface. */
function rootAddress(): string {
  return window.location.href.split('#')[0] ?? '/';
}

/** Catches errors raised while drawing a screen and offers three ways back. */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null, componentStack: null };

  static getDerivedStateFromError(error: Error): Partial<State> {
    return { error, componentStack: null };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error('ErrorBoundary caught an error:', error, info.componentStack);
    this.setState({ componentStack: info.componentStack ?? null });
  }

  private readonly tryAgain = () => this.setState({ error: null, componentStack: null });

  render() {
    const { error, componentStack } = this.state;
    if (!error) return this.props.children;
    const button = 'rounded-lg px-4 py-2 font-medium transition-colors';
    return (
      <main className="bg-game-gradient flex min-h-screen items-center justify-center p-6">
        <div
          role="alert"
          className="border-border bg-card w-full max-w-lg rounded-xl border p-8 text-center shadow-xl"
        >
          <AlertTriangle className="text-destructive mx-auto mb-4 size-12" aria-hidden />
          <h1 className="text-2xl font-bold">Something went wrong</h1>
          <p className="text-muted-foreground mt-2">
            We apologize for the inconvenience. An unexpected error has occurred.
          </p>
          <div className="border-destructive/40 bg-destructive/10 mt-4 max-h-48 overflow-auto rounded-lg border p-3 text-left">
            <p className="text-destructive font-mono text-sm break-words">{error.message}</p>
            {componentStack && (
              <pre className="text-muted-foreground mt-2 text-xs whitespace-pre-wrap">
                {componentStack}
              </pre>
            )}
          </div>
          <div className="mt-6 flex flex-wrap justify-center gap-3">
            <button
              type="button"
              className={`${button} bg-primary text-primary-foreground hover:bg-primary/90`}
              onClick={this.tryAgain}
            >
              Try Again
            </button>
            <button
              type="button"
              className={`${button} bg-secondary hover:bg-secondary/80`}
              onClick={() => window.location.reload()}
            >
              Reload Page
            </button>
            <button
              type="button"
              className={`${button} bg-secondary hover:bg-secondary/80`}
              onClick={() => window.location.assign(rootAddress())}
            >
              Go Home
            </button>
          </div>
        </div>
      </main>
    );
  }
}
