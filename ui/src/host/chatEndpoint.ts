import { invoke } from './bridge';

/** The chat WebSocket's address, which the host derives from the game server origin. */
export async function fetchChatEndpoint(): Promise<string> {
  const endpoint = await invoke<unknown>('get_chat_endpoint');
  if (typeof endpoint !== 'string' || endpoint === '') throw 'the host named no chat endpoint';
  return endpoint;
}
